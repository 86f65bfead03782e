#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

// bench/run gathers these lines from every benchmark and closes with one table,
// so the state of every target reads at a glance. A figure below its target
// says why where that is known.
namespace benchsummary {

// Tabs and line ends would split the line bench/run reads.
inline std::string field(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

inline void line(const char* name, const char* value, const char* target, const char* state,
                 const char* why) {
    std::printf("SUMMARY\t%s\t%s\t%s\t%s\t%s\n", field(name).c_str(), field(value).c_str(),
                field(target).c_str(), state, why && *why ? field(why).c_str() : "-");
    std::fflush(stdout);
}

inline void figure(const char* name, const char* value, const char* target, bool met,
                   const char* why = "") {
    line(name, value, target, met ? "met" : "below", why);
}

// A figure that could not be taken: the table shows it as failed.
inline void failed(const char* name, const char* why) {
    line(name, "-", "-", "failed", why);
}

// On a machine busier than its processors, every timed figure is slower than
// the code makes it: worth saying beside a figure below its target.
inline std::string loadNote() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    const unsigned cores = std::thread::hardware_concurrency();
    if (!(file >> load) || cores == 0 || load <= cores)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "load average %.0f on %u cores", load, cores);
    return text;
}

// A measure that should stay at or under its target ("12.5 MiB" against
// "≤ 45 MiB"); why is printed only when it is above.
inline void atMost(const char* name, double value, double target, const char* unit,
                   const std::string& why = {}) {
    char shown[64];
    char limit[64];
    std::snprintf(shown, sizeof shown, "%.1f %s", value, unit);
    std::snprintf(limit, sizeof limit, "≤ %g %s", target, unit);
    const bool met = value <= target;
    figure(name, shown, limit, met, met ? "" : why.c_str());
}

// A time in milliseconds: above its target, the machine's load is said too.
inline void msAtMost(const char* name, double ms, double targetMs, const std::string& why = {}) {
    const std::string load = loadNote();
    atMost(name, ms, targetMs, "ms", why.empty() || load.empty() ? why + load : why + "; " + load);
}

} // namespace benchsummary
