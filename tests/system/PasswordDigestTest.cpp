#include "system/PasswordDigest.h"

#include <QByteArray>
#include <QSet>

#include <gtest/gtest.h>

using namespace ms;

namespace {

// Digests made outside the program (PBKDF2-HMAC-SHA256, 600 000 iterations, 9 bytes) with
// fixed salts, so that the stored form is checked against the algorithm and not against itself.
struct Known
{
    const char* stored;
    const char* password;
};
const Known kKnown[] = {
    {"P1AAECAwQFBgcICQoLUHRjI9EU1imD", "secret1"},           // salt 00 01 .. 0b
    {"P1////////////////3xeW9szpyQDD", "口令abc"},           // salt ff x 12; UTF-8 password
    {"P1c2FsdHNhbHRzYWx089y+F1xxSPZ7", "Ab 12"},             // salt "saltsaltsalt"
};

}  // namespace

TEST(PasswordDigestTest, KnownDigestsMatchOnlyTheirOwnPassword)
{
    for (const Known& k : kKnown) {
        const QString stored = QString::fromUtf8(k.stored);
        const QString password = QString::fromUtf8(k.password);
        EXPECT_TRUE(IsPasswordDigest(stored)) << k.stored;
        EXPECT_TRUE(PasswordMatches(stored, password)) << k.stored;
        EXPECT_FALSE(PasswordMatches(stored, password.toUpper() == password ? password.toLower()
                                                                            : password.toUpper()))
            << "letter case counts: " << k.stored;
        EXPECT_FALSE(PasswordMatches(stored, password + QStringLiteral(" "))) << k.stored;
        EXPECT_FALSE(PasswordMatches(stored, QString())) << k.stored;
        // The typed text is not compared with the stored text itself.
        EXPECT_FALSE(PasswordMatches(stored, stored)) << k.stored;
    }
}

TEST(PasswordDigestTest, ANewDigestIsThirtyCharactersWithAFreshSaltAndMatchesItsPassword)
{
    const QString a = MakePasswordDigest(QStringLiteral("abcd1234"));
    const QString b = MakePasswordDigest(QStringLiteral("abcd1234"));
    for (const QString& d : {a, b}) {
        EXPECT_EQ(d.size(), 30) << d.toStdString();
        EXPECT_TRUE(d.startsWith(QStringLiteral("P1")));
        EXPECT_TRUE(IsPasswordDigest(d));
        EXPECT_EQ(QByteArray::fromBase64(d.mid(2, 16).toLatin1()).size(), 12);
        EXPECT_EQ(QByteArray::fromBase64(d.mid(18, 12).toLatin1()).size(), 9);
        EXPECT_FALSE(d.contains(QStringLiteral("abcd1234")));
        EXPECT_TRUE(PasswordMatches(d, QStringLiteral("abcd1234")));
        EXPECT_FALSE(PasswordMatches(d, QStringLiteral("abcd1235")));
        EXPECT_FALSE(PasswordMatches(d, QStringLiteral("ABCD1234")));
    }
    // Same password, different salt: the stored values differ (the unique index on passwods
    // holds), and each still matches.
    EXPECT_NE(a, b);
    EXPECT_NE(a.mid(2, 16), b.mid(2, 16));
}

TEST(PasswordDigestTest, ANonAsciiPasswordGoesInAsUtf8)
{
    const QString d = MakePasswordDigest(QStringLiteral("管理员密码"));
    EXPECT_TRUE(PasswordMatches(d, QStringLiteral("管理员密码")));
    EXPECT_FALSE(PasswordMatches(d, QStringLiteral("管理员密")));
}

TEST(PasswordDigestTest, OnlyTheExactFormCountsAsADigest)
{
    struct Case { QString stored; bool digest; };
    const Case cases[] = {
        {QStringLiteral("P1AAECAwQFBgcICQoLUHRjI9EU1imD"), true},
        {QStringLiteral("P1AAECAwQFBgcICQoLUHRjI9EU1im"), false},    // 29 characters
        {QStringLiteral("P1AAECAwQFBgcICQoLUHRjI9EU1imDx"), false},  // 31 characters
        {QStringLiteral("P2AAECAwQFBgcICQoLUHRjI9EU1imD"), false},   // another prefix
        {QStringLiteral("p1AAECAwQFBgcICQoLUHRjI9EU1imD"), false},   // prefix case counts
        {QStringLiteral("P1AAECAwQFBgcICQoLUHRjI9EU1im="), false},   // padding is no part of it
        {QStringLiteral("P1AAECAwQFBgcICQoL-HRjI9EU1imD"), false},   // not base64
        {QStringLiteral("P1AAECAwQFBgcICQoL码HRjI9EU1imD"), false},
        {QStringLiteral("P1AAECAwQFBgcICQoL HRjI9EU1imD"), false},
        {QStringLiteral("abcd1234"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordDigest(c.stored), c.digest) << c.stored.toStdString();
}

TEST(PasswordDigestTest, AnOlderStoredValueIsComparedWithTheTypedTextUnchanged)
{
    struct Case { QString stored; QString typed; bool match; };
    const Case cases[] = {
        {QStringLiteral("abcd1234"), QStringLiteral("abcd1234"), true},
        {QStringLiteral("abcd1234"), QStringLiteral("ABCD1234"), false},
        {QStringLiteral("abcd1234"), QStringLiteral("abcd123"), false},
        {QStringLiteral("abcd1234"), QStringLiteral("abcd12345"), false},
        {QStringLiteral("密码1234"), QStringLiteral("密码1234"), true},
        {QStringLiteral("密码1234"), QStringLiteral("密玛1234"), false},
        // Thirty characters that look almost like a digest are still an older value.
        {QStringLiteral("P1AAECAwQFBgcICQoL-HRjI9EU1imD"), QStringLiteral("P1AAECAwQFBgcICQoL-HRjI9EU1imD"), true},
        {QStringLiteral("P1AAECAwQFBgcICQoL-HRjI9EU1imD"), QStringLiteral("secret1"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.match)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
}
