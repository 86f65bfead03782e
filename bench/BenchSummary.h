#pragma once

#include <cstdio>

// bench/run gathers these lines from every benchmark and closes with one table,
// so the state of every target reads at a glance. A figure below its target
// says why where that is known.
namespace benchsummary {

inline void figure(const char* name, const char* value, const char* target, bool met,
                   const char* why = "") {
    std::printf("SUMMARY\t%s\t%s\t%s\t%s\t%s\n", name, value, target, met ? "met" : "below",
                why && *why ? why : "-");
    std::fflush(stdout);
}

} // namespace benchsummary
