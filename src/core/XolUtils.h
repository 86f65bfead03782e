#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Class-method helpers used everywhere. Never instantiated; absent or empty
// input gives a fixed value (null, "", false or the input) instead of failing.
// The implementation is split by theme over several XolUtils*.cpp files.
class XolUtils {
public:
    XolUtils() = delete;

    // ---- Digests, query parameters, substrings (XolUtilsDigest.cpp) ----

    // ---- end of digests ----


    // ---- Answer decoding and error-code reactions (XolUtilsResponse.cpp) ----

    // ---- end of answer decoding ----


    // ---- Text, number and date formatting (XolUtilsFormat.cpp) ----

    // ---- end of formatting ----


    // ---- Validation, URL, hashing and identity (XolUtilsValidation.cpp) ----

    // ---- end of validation ----


    // ---- View, drawing and geometry (XolUtilsView.cpp) ----

    // ---- end of view helpers ----
};
