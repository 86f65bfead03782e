#pragma once

#include <QString>
#include <QVariantMap>

// How the store reads the router's answers while it installs or upgrades an
// app: the download runs (stage 0), the phone asks for the setup once the
// download is whole, the installation runs (stage 1).
namespace AppInstallProgress {

// What a progress answer's error code does to the run.
enum class Code {
    Go,     // no code, or "0": read the answer
    Ignore, // the router is not ready to report yet: keep polling
    End     // the run is over, silently
};
Code codeOutcome(const QString& errorCode);

enum class Step {
    Nothing,
    Downloading,      // stage 0, 1 to 99 percent
    DownloadFinished, // stage 0, 100 or more: ask for the setup (again)
    Installing,       // stage 1 below 100
    Completed         // stage 1 at 100 or more
};
struct Reading {
    Step step = Step::Nothing;
    int percent = 0;
};
// A progress answer's object ("progress" the stage, "percent" its share).
Reading read(const QVariantMap& answer);

} // namespace AppInstallProgress
