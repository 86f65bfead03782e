#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Readers of the source tree for the checks that nothing else enforces: every
// library sees all of src/ on its include path, so only these keep a folder
// from reaching upwards.
namespace sourcetree {

// The folders of src/ from the bottom up: each may include itself and those
// before it, never one after it.
inline const QStringList& folderOrder() {
    static const QStringList order{"platform",   "core",     "api",     "shell",
                                   "accounts",   "transfer", "storage", "backup",
                                   "routerapps", "settings", "home",    "app"};
    return order;
}

// The folders of the tree that hold C++ files of ours (build trees are left out).
inline const QStringList& codeFolders() {
    static const QStringList folders{"src", "sim", "tests", "bench", "fuzz", "cmake"};
    return folders;
}

// Every .cpp and .h file below the given folders of root, sorted.
inline QStringList codeFiles(const QString& root, const QStringList& folders) {
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

struct IncludeFault {
    QString file; // relative to the root
    int line = 0;
    QString include;
    QString reason;

    QString text() const {
        return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(include, reason);
    }
};

// The folder of src/ a path below root/src lies in; empty outside src/.
inline QString srcFolderOf(const QString& root, const QString& absolutePath) {
    const QString rel = QDir(root + QStringLiteral("/src")).relativeFilePath(absolutePath);
    if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return QString();
    return rel.section(u'/', 0, 0);
}

// The includes of the files of root/src that reach a folder their own folder
// may not use: a later folder of folderOrder(), a folder not in that order, or
// a part of the tree outside src/ (tests, the simulator). An include is read
// as the compiler finds it: next to the including file first, then under src/
// and the root (the libraries' include path). Headers found nowhere in the
// tree are the system's and pass.
inline QList<IncludeFault> upwardIncludes(const QString& root) {
    static const QRegularExpression includeLine(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    const QStringList& order = folderOrder();
    QList<IncludeFault> faults;
    const QDir rootDir(root);
    for (const QString& path : codeFiles(root, {QStringLiteral("src")})) {
        const QString from = srcFolderOf(root, path);
        const QString relFile = rootDir.relativeFilePath(path);
        const qsizetype fromRank = order.indexOf(from);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            faults.append({relFile, 0, QString(), QStringLiteral("cannot be read")});
            continue;
        }
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch m = includeLine.match(line);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2);
            if (fromRank < 0) {
                faults.append({relFile, lineNumber, name,
                               QStringLiteral("src/%1 is not in the folder order").arg(from)});
                break;
            }
            QString target;
            if (m.captured(1) == u'"') {
                const QFileInfo beside(QFileInfo(path).absolutePath() + u'/' + name);
                if (beside.exists())
                    target = beside.absoluteFilePath();
            }
            for (const QString& base : {root + QStringLiteral("/src"), root}) {
                if (target.isEmpty() && QFileInfo::exists(base + u'/' + name))
                    target = QFileInfo(base + u'/' + name).absoluteFilePath();
            }
            if (target.isEmpty())
                continue;
            const QString to = srcFolderOf(root, target);
            const QString allowed = order.mid(0, fromRank + 1).join(QStringLiteral(", "));
            if (to.isEmpty()) {
                faults.append(
                    {relFile, lineNumber, name,
                     QStringLiteral("outside src/ (src/%1 may use: %2)").arg(from, allowed)});
            } else if (order.indexOf(to) > fromRank || order.indexOf(to) < 0) {
                faults.append({relFile, lineNumber, name,
                               QStringLiteral("src/%1 reaches up to src/%2 (it may use: %3)")
                                   .arg(from, to, allowed)});
            }
        }
    }
    return faults;
}

// The tree's own clang-format; empty when it is not installed.
inline QString clangFormat() {
    return QStandardPaths::findExecutable(QStringLiteral("clang-format"));
}

// What clang-format says of the files that its style (the .clang-format file
// above them) would change, one line per place; empty when all are formatted.
// A run that does not finish says so.
inline QStringList formatFaults(const QStringList& files) {
    QStringList faults;
    constexpr qsizetype kFilesPerRun = 200;
    for (qsizetype i = 0; i < files.size(); i += kFilesPerRun) {
        QProcess run;
        run.setProcessChannelMode(QProcess::SeparateChannels);
        run.start(clangFormat(),
                  QStringList{QStringLiteral("--dry-run"), QStringLiteral("--Werror"),
                              QStringLiteral("--style=file")} +
                      files.mid(i, kFilesPerRun));
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
            faults << QStringLiteral("clang-format did not finish: %1").arg(run.errorString());
            continue;
        }
        const QStringList lines =
            QString::fromUtf8(run.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("error:")))
                faults << line;
        }
        if (run.exitCode() != 0 && lines.isEmpty())
            faults << QStringLiteral("clang-format failed with code %1").arg(run.exitCode());
    }
    return faults;
}

} // namespace sourcetree
