// Writes the registration resource's bytes to the file named on the command
// line; the Windows build compiles that file into the library's resources.
#include <cstdio>

#include "resources/pipl.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pipl_gen OUTPUT\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "pipl_gen: cannot open %s\n", argv[1]);
        return 1;
    }
    const auto& bytes = brimvale::pipl::kBytes;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "pipl_gen: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
