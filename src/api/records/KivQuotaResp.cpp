/*
 * Fills a partition record from the answer map. plainTextAt() gives null for a missing key, a null
 * value, a list or a map, while the default constructor gives "".
 */
#include "api/records/KivQuotaResp.h"

#include "api/records/RecordValue.h"

KivQuotaResp::KivQuotaResp()
    : partion_name("")
    , partion_type("")
    , partion_size("")
    , partion_used("") {}

KivQuotaResp::KivQuotaResp(const QVariantMap& dic)
    : partion_name(records::plainTextAt(dic, "partion_name"))
    , partion_type(records::plainTextAt(dic, "partion_type"))
    , partion_size(records::plainTextAt(dic, "partion_size"))
    , partion_used(records::plainTextAt(dic, "partion_used")) {}
