// The plug-in users install against the one built here: runs effect_main_bench
// of the Linux build (Brimvale.so) and of the Windows build (Brimvale.aex,
// under Wine) in turn, A B A B, and prints for S1 to S3 the medians of both
// and the median of the pairs' ratios (Windows over Linux), in wall time (the
// goal) and in the process's CPU time, as rows of the goals table, for
// PF_Cmd_RENDER and for the smart pair; then, per build, the smart pair's
// time over PF_Cmd_RENDER's (medians of the runs' ratios). A drift of the
// machine's speed touches both sides of a pair.
//
// Usage: wine_pairs PAIRS "LINUX COMMAND" "WINDOWS COMMAND"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kGoal = 1.15;

struct Times {
    double wall = 0, cpu = 0;  // ms
};

// The scenario medians one run of the command printed, by name; empty if it failed.
std::map<std::string, Times> run(const std::string& command) {
    std::map<std::string, Times> result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char name[16];
    Times t;
    while (std::fscanf(pipe, "%15s %lf %lf", name, &t.wall, &t.cpu) == 3) result[name] = t;
    if (pclose(pipe) != 0) result.clear();
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc == 4 ? std::atoi(argv[1]) : 0;
    if (pairs < 1) {
        std::fprintf(stderr, "usage: wine_pairs PAIRS \"LINUX COMMAND\" \"WINDOWS COMMAND\"\n");
        return 2;
    }
    const char* titles[][2] = {{"S1", "S1 Atmosphere, 8-bit"},
                               {"S2", "S2 Organic, 16-bit"},
                               {"S3", "S3 Mineral, float"},
                               {"S1-smart", "S1 Atmosphere, 8-bit, smart render"},
                               {"S2-smart", "S2 Organic, 16-bit, smart render"},
                               {"S3-smart", "S3 Mineral, float, smart render"}};
    constexpr std::size_t kRenders = sizeof titles / sizeof titles[0];
    // Per scenario: wall and CPU times of each side, and the pairs' ratios.
    std::map<std::string, std::vector<double>> linuxWall, linuxCpu, windowsWall, windowsCpu, wallRatios, cpuRatios;
    std::map<std::string, std::vector<double>> smartLinux, smartWindows;  // smart over PF_Cmd_RENDER
    for (int i = 0; i < pairs; ++i) {
        const auto a = run(argv[2]);
        const auto b = run(argv[3]);
        if (a.size() != kRenders || b.size() != kRenders) {
            std::fprintf(stderr, "wine_pairs: %s failed\n", a.size() != kRenders ? argv[2] : argv[3]);
            return 1;
        }
        for (const auto& [name, t] : a) {
            const Times& w = b.at(name);
            linuxWall[name].push_back(t.wall);
            linuxCpu[name].push_back(t.cpu);
            windowsWall[name].push_back(w.wall);
            windowsCpu[name].push_back(w.cpu);
            wallRatios[name].push_back(w.wall / t.wall);
            cpuRatios[name].push_back(w.cpu / t.cpu);
        }
        for (const char* scenario : {"S1", "S2", "S3"}) {
            const std::string smart = std::string(scenario) + "-smart";
            smartLinux[scenario].push_back(a.at(smart).wall / a.at(scenario).wall);
            smartWindows[scenario].push_back(b.at(smart).wall / b.at(scenario).wall);
        }
    }
    for (const auto& [name, title] : titles) {
        const double ratio = median(wallRatios[name]);
        std::printf("| %s, 4K through EffectMain | .aex under Wine <= %.2fx the .so | .so %.1f ms wall (%.1f ms CPU), "
                    ".aex under Wine %.1f ms wall (%.1f ms CPU), medians of %d pairs: %.2fx (CPU %.2fx) | %s |\n",
                    title, kGoal, median(linuxWall[name]), median(linuxCpu[name]), median(windowsWall[name]),
                    median(windowsCpu[name]), pairs, ratio, median(cpuRatios[name]), ratio <= kGoal ? "met" : "NOT MET");
    }
    for (const char* scenario : {"S1", "S2", "S3"})
        std::printf("%s smart render over PF_Cmd_RENDER, wall, medians of %d runs: .so %.3fx, .aex under Wine %.3fx\n",
                    scenario, pairs, median(smartLinux[scenario]), median(smartWindows[scenario]));
    return 0;
}
