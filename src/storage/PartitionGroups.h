#pragma once

#include "api/records/KivQuotaResp.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The router's disk partitions as the partition list groups them: the own
// disk's private and public areas, then the partitions of the USB disk; other
// kinds are not listed. Also the space texts of a group's header.
class PartitionGroups {
public:
    enum class Group { Internal, External };

    QList<KivQuotaResp> internalPartionArray;
    QList<KivQuotaResp> externalPartionArray;

    // The partitions of an "info" answer's "list", in answer order; nothing for
    // no answer or a "list" that is no array, and items that are not objects
    // are passed over.
    static PartitionGroups parseResultDict(const std::optional<QVariantMap>& answer);

    bool isEmpty() const;
    // The internal group first, each only when it holds a partition.
    int numberOfSections() const;
    Group groupOfSection(int section) const;
    const QList<KivQuotaResp>& partitions(Group group) const;
    // The partition at a row of a section; null when there is none.
    const KivQuotaResp* partition(int section, int row) const;

    // The row's picture and title: the localized area names on the own disk,
    // "razaviv_usb" and the row's number from 1 on the USB disk (not looked up).
    static QString rowIcon(const KivQuotaResp& partition);
    static QString rowTitle(const KivQuotaResp& partition, int row);

    // "<used label><used>/<total label><total>" of a group. A partition whose
    // figures equal the running sums adds nothing: on the own disk both areas
    // report the one disk's figures. USB partitions are separate disks, so
    // there every partition counts.
    static QString calDiskSpace(const QList<KivQuotaResp>& partitions, Group group);
    // "%.0fKB", "%.0fMB" or "%.1fGB" of a byte count, in single precision.
    static QString handDiskSpaceValue(float bytes);

    // A name that opens the folder browser: not missing, empty or one blank.
    static bool opensBrowser(const QString& partionName);
};
