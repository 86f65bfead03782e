/*
 * Sorts a progress answer in two independent steps: codeOutcome says whether the run goes on, and
 * read turns stage and percent into the step to act on.
 */
#include "routerapps/AppInstallProgress.h"

#include "api/records/RecordValue.h"

namespace AppInstallProgress {

Code codeOutcome(const QString& errorCode) {
    if (errorCode.isNull() || errorCode == QLatin1String("0"))
        return Code::Go;
    if (errorCode == QLatin1String("31044"))
        return Code::Ignore;
    return Code::End;
}

Reading read(const QVariantMap& answer) {
    const int stage = records::intValueOf(answer.value(QStringLiteral("progress")));
    const int percent = records::intValueOf(answer.value(QStringLiteral("percent")));
    // The step stays Nothing for stage 0 at 0 percent and for stages other than 0 and 1; the
    // percent is handed on unchanged either way.
    Reading reading;
    reading.percent = percent;
    if (stage == 0) {
        if (percent >= 100)
            reading.step = Step::DownloadFinished;
        else if (percent > 0)
            reading.step = Step::Downloading;
    } else if (stage == 1) {
        reading.step = percent >= 100 ? Step::Completed : Step::Installing;
    }
    return reading;
}

} // namespace AppInstallProgress
