#include "existing_output.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "image_reader.h"

namespace brimvale::cli {

namespace {

using Json = nlohmann::json;  // objects compare by key, whatever their order

const Json& member(const Json& object, const std::string& key) {
    static const Json absent;
    const auto at = object.find(key);
    return at == object.end() ? absent : *at;
}

// The keys whose values differ between two objects, in name order.
std::vector<std::string> differingKeys(const Json& a, const Json& b) {
    std::set<std::string> keys;
    for (const Json* o : {&a, &b})
        if (o->is_object())
            for (const auto& item : o->items()) keys.insert(item.key());
    std::vector<std::string> differ;
    for (const std::string& k : keys)
        if (member(a, k) != member(b, k)) differ.push_back(k);
    return differ;
}

}  // namespace

std::string stampDifference(const FileStamp& found, const FileStamp& expected) {
    if (found.settings.empty()) return "records no settings";
    if (found.software != expected.software)
        return "was written by " + (found.software.empty() ? std::string("another tool") : "\"" + found.software + "\"");
    const Json a = Json::parse(found.settings, nullptr, false);
    if (a.is_discarded() || !a.is_object()) return "records settings that are not JSON this tool reads";
    const Json b = Json::parse(expected.settings);
    if (a == b) return {};
    std::vector<std::string> keys = differingKeys(a, b);
    // An input that is not there now cannot have changed into another: the
    // file stands for it as it was.
    if (!member(b, "input_file").is_object()) std::erase(keys, std::string("input_file"));
    if (keys.empty()) return {};
    // Only the input frame changed since (or the file predates recording it):
    // say so in words, since that is what a retry after a replaced plate sees.
    if (keys == std::vector<std::string>{"input_file"}) {
        if (!member(a, "input_file").is_object()) return "does not record which version of its input it was made from";
        return "was made from another version of its input (its size or modification time differ)";
    }
    // Name what differs: the record's fields, and the parameters by name.
    std::vector<std::string> names;
    for (const std::string& k : keys) {
        if (k != "parameters") {
            names.push_back(k);
            continue;
        }
        const Json& pa = member(a, k);
        const Json& pb = member(b, k);
        if (!pa.is_object() || !pb.is_object()) names.push_back(k);
        else
            for (const std::string& p : differingKeys(pa, pb)) names.push_back(p);
    }
    constexpr std::size_t kNamed = 4;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) list += (i ? ", " : "") + names[i];
    if (names.size() > kNamed) list += ", ...";
    return "records other settings (" + list + ")";
}

ExistingOutput examineOutput(const std::string& path, const FileStamp& expected, Size size, Depth depth) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return {Existing::Missing, {}};
    try {
        if (std::string differ = stampDifference(readStamp(path), expected); !differ.empty())
            return {Existing::Other, differ};
    } catch (const ReadError& e) {
        return {Existing::Other, "does not open (" + e.cause + ")"};
    }
    ImageInfo info;
    try {
        info = decodeFile(path);
    } catch (const ReadError& e) {
        return {Existing::Other, "does not decode (" + e.cause + ")"};
    }
    if (info.width != size.width || info.height != size.height || info.bits != static_cast<int>(depth))
        return {Existing::Other, "is " + std::to_string(info.width) + "x" + std::to_string(info.height) + " at depth " +
                                     std::to_string(info.bits)};
    return {Existing::Complete, {}};
}

}  // namespace brimvale::cli
