#pragma once

#include <QString>
#include <QVariantMap>
#include <mutex>

// The cloud user's profile: read from "getuserinfo", sent back with a changed
// nickname by "updateuserinfo". Each field is read and written under the
// record's lock.
class UserInfoReq {
public:
    // "", "", "", gender 2.
    UserInfoReq();
    // Reads the profile answer. A null text reads as ""; a missing or empty
    // nickname becomes currentLoginAccount (the account signed in).
    UserInfoReq(const QVariantMap& dic, const QString& currentLoginAccount);
    UserInfoReq(const UserInfoReq& other);
    UserInfoReq& operator=(const UserInfoReq& other);

    // {"nickname", "birthday", "gender"}, always all three; the portrait id is
    // not sent.
    QVariantMap createUserInfoDict() const;

    QString portraitId() const;
    void setPortraitId(const QString& v);
    QString nickname() const;
    void setNickname(const QString& v);
    QString birthday() const;
    void setBirthday(const QString& v);
    qint32 gender() const;
    void setGender(qint32 v);

private:
    struct Fields {
        QString portraitId;
        QString nickname;
        QString birthday;
        qint32 gender = 2;
    };
    Fields snapshot() const;

    mutable std::mutex m_lock;
    Fields m_f;
};
