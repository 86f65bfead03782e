#pragma once

#include <QImage>
#include <QString>

// Bundled pictures by name, from resources/images/ (see resourcePath). The
// name may carry its extension; without one ".png" (then ".jpg") is tried. A
// "<name>@2x" file is preferred and reported at its point size (device pixel
// ratio 2). Decoded pictures are cached; a missing one gives a null image.
// Safe from any thread.

namespace platform {

QImage imageNamed(const QString& name);

} // namespace platform
