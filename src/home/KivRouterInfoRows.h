#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the router information page shows for one base-information answer:
// the twelve row labels and values, and the look of a row's marker. No
// widgets: the page puts the texts on its cells.
class KivRouterInfoRows {
public:
    KivRouterInfoRows() = delete;

    static constexpr int kRowCount = 12;

    // The localisation keys of the row labels, in row order.
    static QStringList labelKeys();

    // The value texts of an answer, always one per row: a field the answer
    // lacks shows as an empty text, so a short answer never shifts the rows
    // below it. The last row is the stored bound router's MAC (empty when
    // none is stored).
    static QStringList values(const QVariantMap& answer, const QString& boundMac);

    // The marker colour of a row: three colours in turn.
    static QColor markerColor(int row);
};
