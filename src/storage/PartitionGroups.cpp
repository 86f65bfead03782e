/*
 * Sorts partition records into an internal and an external list and derives the sections, icons,
 * titles and space texts shown for them. parseResultDict fills the lists, and an empty group gets
 * no section, so section numbers must go through groupOfSection.
 */
#include "storage/PartitionGroups.h"

#include "api/records/RecordValue.h"
#include "core/CFormat.h"
#include "platform/ui/Localized.h"

namespace {

int typeOf(const KivQuotaResp& p) {
    return records::leadingInt(p.partion_type);
}

float bytesOf(const QString& text) {
    return float(records::leadingDouble(text));
}

} // namespace

PartitionGroups PartitionGroups::parseResultDict(const std::optional<QVariantMap>& answer) {
    PartitionGroups out;
    if (!answer)
        return out;
    const QVariant list = answer->value(QStringLiteral("list"));
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    // Entries that are not maps, and types other than -1, 0 and 1, are dropped without failing the
    // rest.
    for (const QVariant& item : list.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        KivQuotaResp partition(item.toMap());
        const int type = typeOf(partition);
        if (type == -1 || type == 0)
            out.internalPartionArray.append(partition);
        else if (type == 1)
            out.externalPartionArray.append(partition);
    }
    return out;
}

bool PartitionGroups::isEmpty() const {
    return internalPartionArray.isEmpty() && externalPartionArray.isEmpty();
}

int PartitionGroups::numberOfSections() const {
    return (internalPartionArray.isEmpty() ? 0 : 1) + (externalPartionArray.isEmpty() ? 0 : 1);
}

PartitionGroups::Group PartitionGroups::groupOfSection(int section) const {
    // With both groups, 0 is internal and 1 external; with only external partitions, 0 is
    // external. The section's range is not checked here but in partition().
    return section == 0 && !internalPartionArray.isEmpty() ? Group::Internal : Group::External;
}

const QList<KivQuotaResp>& PartitionGroups::partitions(Group group) const {
    return group == Group::Internal ? internalPartionArray : externalPartionArray;
}

const KivQuotaResp* PartitionGroups::partition(int section, int row) const {
    if (section < 0 || section >= numberOfSections())
        return nullptr;
    const QList<KivQuotaResp>& list = partitions(groupOfSection(section));
    // The pointer leads into the list itself and lasts only as long as that list is unchanged.
    return row >= 0 && row < list.size() ? &list.at(row) : nullptr;
}

QString PartitionGroups::rowIcon(const KivQuotaResp& partition) {
    switch (typeOf(partition)) {
    case -1:
        return QStringLiteral("private_store_icon.png");
    case 0:
        return QStringLiteral("public_store_icon.png");
    default:
        return QStringLiteral("u_file_partion_img.png");
    }
}

QString PartitionGroups::rowTitle(const KivQuotaResp& partition, int row) {
    switch (typeOf(partition)) {
    case -1:
        return platform::localized(QStringLiteral("file_private_disk"));
    case 0:
        return platform::localized(QStringLiteral("file_public_disk"));
    default:
        // Rows count from 0, titles from 1: row 0 becomes razaviv_usb1.
        return QStringLiteral("razaviv_usb%1").arg(row + 1);
    }
}

QString PartitionGroups::calDiskSpace(const QList<KivQuotaResp>& partitions, Group group) {
    float used = 0;
    float total = 0;
    for (const KivQuotaResp& p : partitions) {
        const float u = bytesOf(p.partion_used);
        const float t = bytesOf(p.partion_size);
        // An internal partition whose figures equal the sums so far is skipped. Two that both
        // report 1048576 used of 1073741824 thus give 1MB and 1.0GB, not 2MB and 2.0GB.
        if (group == Group::Internal && u == used && t == total)
            continue;
        used += u;
        total += t;
    }
    return platform::localized(QStringLiteral("file_tips_used")) + handDiskSpaceValue(used) + u'/' +
           platform::localized(QStringLiteral("file_tips_total")) + handDiskSpaceValue(total);
}

QString PartitionGroups::handDiskSpaceValue(float bytes) {
    // The unit is chosen before rounding, in steps of 1024: 1610612736 bytes are 1536 MB, which is
    // past the limit, and print as 1.5GB. Zero prints as 0KB.
    const float k = bytes / 1024.0f;
    if (k < 1024.0f)
        return core::cformat("%.0fKB", double(k));
    const float m = bytes / 1048576.0f;
    if (m < 1024.0f)
        return core::cformat("%.0fMB", double(m));
    return core::cformat("%.1fGB", double(bytes / 1073741824.0f));
}

bool PartitionGroups::opensBrowser(const QString& partionName) {
    // A name of one single space counts as no name, just like an empty one.
    return !partionName.isEmpty() && partionName != QLatin1String(" ");
}
