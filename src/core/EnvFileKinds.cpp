/*
 * Classifies paths by extension and picks an icon file name from the result. The four lists are
 * function-local statics returned by reference, and each feeds an ExtensionSet that its predicate
 * builds on first use and keeps. getIconByFilePath tries a small table, then the video and picture
 * predicates, then a second table, and falls back to a default icon. Only the text of the path is
 * examined, so a folder whose name ends in a listed extension is classified like a file.
 */
#include "core/Env.h"

#include <QSet>

// ---- file kinds and icons ----

const QStringList& Env::videoExtensions() {
    static const QStringList list{
        ".3g2",  ".3gp",  ".3gp2", ".3gpp", ".amv",  ".asf", ".avi",  ".divx",  ".drc",   ".dv",
        ".f4v",  ".flv",  ".gvi",  ".gxf",  ".m1v",  ".m2v", ".m2t",  ".m2ts",  ".m4v",   ".mkv",
        ".mov",  ".mp2",  ".mp2v", ".mp4",  ".mp4v", ".mpe", ".mpeg", ".mpeg1", ".mpeg2", ".mpeg4",
        ".mpg",  ".mpv2", ".mts",  ".mtv",  ".mxf",  ".mxg", ".nsv",  ".nuv",   ".ogm",   ".ogv",
        ".ogx",  ".ps",   ".rec",  ".rm",   ".rmvb", ".tod", ".ts",   ".tts",   ".vob",   ".vro",
        ".webm", ".wm",   ".wmv",  ".wtv",  ".xesc"};
    return list;
}

const QStringList& Env::audioExtensions() {
    // ".mp2" stands both here and in the video list, so "a.mp2" counts as audio and as video; code
    // that needs a single kind decides by the order in which it asks.
    static const QStringList list{
        ".3ga", ".a52", ".aac", ".ac3", ".adt",  ".adts", ".aif", ".aifc", ".aiff", ".amr",  ".aob",
        ".ape", ".awb", ".caf", ".dts", ".flac", ".it",   ".m4a", ".m4p",  ".mid",  ".mka",  ".mlp",
        ".mod", ".mpa", ".mp1", ".mp2", ".mp3",  ".mpc",  ".oga", ".ogg",  ".oma",  ".opus", ".ra",
        ".ram", ".rmi", ".s3m", ".voc", ".vqf",  ".w64",  ".wav", ".wma",  ".wv",   ".xa",   ".xm"};
    return list;
}

const QStringList& Env::documentExtensions() {
    static const QStringList list{".txt", ".doc", ".docx", ".pdf",  ".pcb", ".njx",
                                  ".pm5", ".ppt", ".pptx", ".xlsx", ".xls", ".mpp",
                                  ".pub", ".xml", ".log",  ".ini",  ".lrc"};
    return list;
}

const QStringList& Env::pictureExtensions() {
    static const QStringList list{".jpg", ".jpeg", ".png", ".gif",
                                  ".tif", ".tiff", ".bmp", ".wbmp"};
    return list;
}

// An empty extension has to be refused because every string ends with an empty one, so it would
// match all paths. The dot belongs to the extension: "mp3" would also match "xmp3".
bool Env::isSepcificFile(const QString& path, const QString& ext) {
    if (path.isEmpty() || ext.isEmpty())
        return false;
    // Compared case-blind in place: listings test thousands of paths.
    return path.endsWith(ext, Qt::CaseInsensitive);
}

bool Env::isSepcificFile(const QString& path, const QStringList& exts) {
    for (const QString& ext : exts) {
        if (isSepcificFile(path, ext))
            return true;
    }
    return false;
}

namespace {

// The kind lists hold ".ext" forms without another dot, so a path ends with
// one of them exactly when its text from the last dot is one: one look-up in
// place of a comparison per extension, for each of a listing's thousands.
class ExtensionSet {
public:
    explicit ExtensionSet(const QStringList& extensions) {
        for (const QString& ext : extensions)
            m_folded.insert(ext.toCaseFolded());
    }
    bool matches(const QString& path) const {
        const qsizetype dot = path.lastIndexOf(u'.');
        // A path without a dot gives -1, and that test must come before sliced, which may not take
        // a negative position. "/a.b/Clip.MP4" is cut to ".mp4" and found; "/a.b/clip" is cut to
        // ".b/clip", which no list holds.
        return dot >= 0 && m_folded.contains(path.sliced(dot).toCaseFolded());
    }

private:
    QSet<QString> m_folded;
};

} // namespace

bool Env::isVideoFilePath(const QString& path) {
    static const ExtensionSet kinds(videoExtensions());
    return kinds.matches(path);
}

bool Env::isAudioFilePath(const QString& path) {
    static const ExtensionSet kinds(audioExtensions());
    return kinds.matches(path);
}

bool Env::isDocumentFilePath(const QString& path) {
    static const ExtensionSet kinds(documentExtensions());
    return kinds.matches(path);
}

bool Env::isPictureFilePath(const QString& path) {
    static const ExtensionSet kinds(pictureExtensions());
    return kinds.matches(path);
}

// The first match wins, so an extension added to two stages takes the icon of the earlier one. The
// audio list is not consulted: "x.flac" passes both tables and both predicates and gets the
// default icon.
QString Env::getIconByFilePath(const QString& path) {
    struct Rule {
        QStringList exts;
        const char* icon;
    };
    static const Rule first[] = {{{".mp3"}, "file_icon_mp3.png"}, {{".wma"}, "file_icon_wma.png"},
                                 {{".wav"}, "file_icon_wav.png"}, {{".mid"}, "file_icon_mid.png"},
                                 {{".zip"}, "file_icon_zip.png"}, {{".rar"}, "file_icon_rar.png"}};
    static const Rule last[] = {
        {{".txt", ".log", ".xml", ".ini", ".lrc"}, "file_icon_txt.png"},
        {{".doc", ".docx", ".ppt", ".pptx", ".xls", ".xlsx"}, "file_icon_office.png"},
        {{".pdf"}, "file_icon_pdf.png"},
        {{".mtz"}, "file_icon_theme.png"}};
    for (const Rule& rule : first) {
        if (isSepcificFile(path, rule.exts))
            return QLatin1String(rule.icon);
    }
    if (isVideoFilePath(path))
        return QStringLiteral("file_icon_video.png");
    if (isPictureFilePath(path))
        return QStringLiteral("file_icon_picture.png");
    for (const Rule& rule : last) {
        if (isSepcificFile(path, rule.exts))
            return QLatin1String(rule.icon);
    }
    return QStringLiteral("file_icon_default.png");
}
