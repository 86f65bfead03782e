#pragma once

#include <QString>
#include <QVariantMap>

// One disk partition of the "info" answer (the router spells it "partion").
// Numbers are kept as their decimal text; a missing key leaves its field null.
class KivQuotaResp {
public:
    QString partion_name; // also the router folder the browser opens for it
    QString partion_type; // -1 private, 0 public area of the own disk, 1 external disk
    QString partion_size; // bytes
    QString partion_used; // bytes

    // Every text "".
    KivQuotaResp();
    explicit KivQuotaResp(const QVariantMap& dic);
};
