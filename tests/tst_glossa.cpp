// SPDX-License-Identifier: LGPL-2.1-or-later
#include <glossa/catalogue_p.h>
#include <glossa/message.h>

#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLocale>
#include <QTest>

#include <libintl.h>

#include <clocale>

// Checks translation through gettext: where a domain's catalogues are looked up, which language
// wins, how plural forms are selected and how arguments enter the text. A test typically sets a
// language with a LanguageScope, requests a message, adds arguments with arg in the order of their
// numbers and compares the text from toString. The order of the tests matters at the start,
// because the process locale has to be set before any lookup and the binding test needs a domain
// that nobody has used. One test reads the message template from the source tree and runs its
// entries through the listed languages.
struct SourceMessage {
    QByteArray singular;
    QByteArray plural; // empty for a plain message
};

// The messages of the template, which xgettext extracted from the library's sources.
static QList<SourceMessage> templateMessages()
{
    QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/po/vantor.pot"));
    // An unreadable template gives an empty list, which the count check in catalogues turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<SourceMessage> messages;
    // Matches strings that stand on one line with their keyword. A string wrapped over several
    // lines starts with an empty msgid and would be skipped. Escape sequences are kept as written.
    // The msgstr lines do not match at all.
    static const QRegularExpression entry(QStringLiteral("^(msgid|msgid_plural) \"(.*)\"$"));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const auto match = entry.match(QString::fromUtf8(line));
        if (!match.hasMatch()) {
            continue;
        }
        const QByteArray text = match.captured(2).toUtf8();
        if (match.captured(1) == QLatin1String("msgid")) {
            // The header entry of a template has an empty msgid and is not a message.
            if (!text.isEmpty()) {
                messages.append({text, {}});
            }
        } else if (!messages.isEmpty()) {
            // In a template msgid_plural follows its own msgid, so it belongs to the message added
            // last.
            messages.last().plural = text;
        }
    }
    return messages;
}

// Qt Test calls initTestCase before the other slots and runs those in the order of declaration,
// which bindsItsOwnCatalogues relies on. Moving a test that translates from the vantor domain in
// front of it would defeat its purpose.
class GlossaTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // gettext ignores LANGUAGE under the C locale; C.UTF-8 is built into glibc.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        // Untranslated text formats its numbers with the default locale. Fixing it to C makes
        // 12345 come out without grouping, whatever the machine is set to.
        QLocale::setDefault(QLocale::c());
    }

    // Runs first: nothing in this process has touched the domain yet, and the test does not bind it.
    void bindsItsOwnCatalogues()
    {
        // Canonical paths resolve symbolic links, so two spellings of the same directory compare
        // equal.
        const QString expected = QFileInfo(QStringLiteral(VANTOR_LOCALE_BUILD_DIR)).canonicalFilePath();
        QCOMPARE(QFileInfo(Glossa::catalogueDirectory()).canonicalFilePath(), expected);

        const LanguageScope de("de");
        QCOMPARE(Glossa::translate("vantor", "Closed").toString(), QStringLiteral("Geschlossen"));
        // With a null directory bindtextdomain changes nothing and returns the current binding. It
        // is asked after the translation above, which is what causes the library to bind the
        // domain.
        QCOMPARE(QFileInfo(QFile::decodeName(bindtextdomain("vantor", nullptr))).canonicalFilePath(), expected);
    }

    // Covers a domain that the application has bound itself before the library sees it.
    // Translating from it must leave that directory in place, so the binding is read back
    // afterwards and compared with the one set here.
    void keepsTheApplicationsBinding()
    {
        const QByteArray own = QFile::encodeName(QStringLiteral(VANTOR_SOURCE_DIR "/po"));
        bindtextdomain("glossa-test-application", own.constData());
        QCOMPARE(Glossa::translate("glossa-test-application", "Closed").toString(), QStringLiteral("Closed"));
        QCOMPARE(QByteArray(bindtextdomain("glossa-test-application", nullptr)), own);
    }

    void plain_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("source: no language") << QByteArray() << QStringLiteral("Currently open");
        QTest::newRow("source: language without catalogue") << QByteArray("sv") << QStringLiteral("Currently open");
        QTest::newRow("translated: de") << QByteArray("de") << QStringLiteral("Derzeit geöffnet");
        // LANGUAGE may list several languages by priority. There is no catalogue for sv, so the
        // next entry, fr, is used.
        QTest::newRow("translated: fallback list") << QByteArray("sv:fr") << QStringLiteral("Actuellement ouvert");
        // gettext drops the territory when there is no catalogue for the full name, so de_AT is
        // served by de.
        QTest::newRow("translated: regional variant") << QByteArray("de_AT") << QStringLiteral("Derzeit geöffnet");
        QTest::newRow("translated: ja") << QByteArray("ja") << QStringLiteral("現在営業中");
    }

    void plain()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, expected);
        const LanguageScope scope(language);
        const QString text = Glossa::translate("vantor", "Currently open").toString();
        QCOMPARE(text, expected);
        QVERIFY(!text.isNull());
    }

    void plural_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en: one") << QByteArray() << 1 << QStringLiteral("Open for one more minute");
        QTest::newRow("en: two") << QByteArray() << 2 << QStringLiteral("Open for 2 more minutes");
        // Zero takes the plural form in English. No special wording exists for it.
        QTest::newRow("en: zero") << QByteArray() << 0 << QStringLiteral("Open for 0 more minutes");
        QTest::newRow("de: one") << QByteArray("de") << 1 << QStringLiteral("Noch eine Minute geöffnet");
        QTest::newRow("de: two") << QByteArray("de") << 2 << QStringLiteral("Noch 2 Minuten geöffnet");
        QTest::newRow("de: twenty-one") << QByteArray("de") << 21 << QStringLiteral("Noch 21 Minuten geöffnet");
        // Russian has three forms. Numbers ending in 1 take the first and those ending in 2 to 4
        // the second, except for 11 to 14, which take the third together with the rest. That is
        // why 21 goes with 1 and 22 with 2, but 11 and 12 go with 5.
        QTest::newRow("ru: one") << QByteArray("ru") << 1 << QStringLiteral("Открыто ещё 1 минуту");
        QTest::newRow("ru: two") << QByteArray("ru") << 2 << QStringLiteral("Открыто ещё 2 минуты");
        QTest::newRow("ru: five") << QByteArray("ru") << 5 << QStringLiteral("Открыто ещё 5 минут");
        QTest::newRow("ru: eleven") << QByteArray("ru") << 11 << QStringLiteral("Открыто ещё 11 минут");
        QTest::newRow("ru: twelve") << QByteArray("ru") << 12 << QStringLiteral("Открыто ещё 12 минут");
        QTest::newRow("ru: twenty-one") << QByteArray("ru") << 21 << QStringLiteral("Открыто ещё 21 минуту");
        QTest::newRow("ru: twenty-two") << QByteArray("ru") << 22 << QStringLiteral("Открыто ещё 22 минуты");
        QTest::newRow("fr: one") << QByteArray("fr") << 1 << QStringLiteral("Ouvert encore une minute");
        QTest::newRow("fr: two") << QByteArray("fr") << 2 << QStringLiteral("Ouvert encore 2 minutes");
        // Japanese has a single form, so one minute is written with its digit here instead of in
        // words.
        QTest::newRow("ja: one") << QByteArray("ja") << 1 << QStringLiteral("あと1分間営業");
        QTest::newRow("ja: five") << QByteArray("ja") << 5 << QStringLiteral("あと5分間営業");
    }

    void plural()
    {
        QFETCH(QByteArray, language);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const LanguageScope scope(language);
        // translatePlural receives both source forms but no number. The count comes with the first
        // arg, which thus selects the form as well as filling %1.
        QCOMPARE(Glossa::translatePlural("vantor", "Open for one more minute", "Open for %1 more minutes").arg(count).toString(), expected);
    }

    void arguments_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("order: count then comment") << QByteArray() << QStringLiteral("bar") << QStringLiteral("Currently closed (bar), opens in 3 hours");
        QTest::newRow("order: translated") << QByteArray("de") << QStringLiteral("Bar") << QStringLiteral("Derzeit geschlossen (Bar), öffnet in 3 Stunden");
        // A placeholder inside an argument is text, not a place for the next argument.
        QTest::newRow("verbatim: placeholder in comment") << QByteArray() << QStringLiteral("%1 %2 %%") << QStringLiteral("Currently closed (%1 %2 %%), opens in 3 hours");
        // An empty argument still uses up its placeholder and leaves the parentheses around
        // nothing.
        QTest::newRow("verbatim: empty comment") << QByteArray() << QString() << QStringLiteral("Currently closed (), opens in 3 hours");
    }

    void arguments()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, comment);
        QFETCH(QString, expected);
        const LanguageScope scope(language);
        // The text mentions %2 before %1. Arguments are matched by number and not by position, so
        // the count comes first and the comment second, and a translation may reorder them.
        const QString text = Glossa::translatePlural("vantor", "Currently closed (%2), opens in one hour", "Currently closed (%2), opens in %1 hours")
                                 .arg(3)
                                 .arg(comment)
                                 .toString();
        QCOMPARE(text, expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<QString>("expected");
        // Digits follow the language of the catalogue that was used, the source text the default locale (C here).
        QTest::newRow("source: default locale") << QByteArray() << 12345LL << QStringLiteral("Open for 12345 more minutes");
        QTest::newRow("de: grouping") << QByteArray("de") << 12345LL << QStringLiteral("Noch 12.345 Minuten geöffnet");
        // French groups digits with U+202F, a narrow no-break space, written as an escape because
        // it cannot be told from a normal space.
        QTest::newRow("fr: grouping") << QByteArray("fr") << 12345LL << QStringLiteral("Ouvert encore 12\u202f345 minutes");
        // The form is chosen for 2, while the text keeps the sign.
        QTest::newRow("ru: negative selects by magnitude") << QByteArray("ru") << -2LL << QStringLiteral("Открыто ещё -2 минуты");
    }

    void numbers()
    {
        QFETCH(QByteArray, language);
        QFETCH(qlonglong, count);
        QFETCH(QString, expected);
        const LanguageScope scope(language);
        QCOMPARE(Glossa::translatePlural("vantor", "Open for one more minute", "Open for %1 more minutes").arg(count).toString(), expected);
    }

    void catalogues_data()
    {
        QTest::addColumn<QByteArray>("language");
        // The language code also serves as the row name. A new catalogue is tested once its code
        // is added to this list.
        for (const char *language : {"de", "es", "fr", "it", "ja", "nl", "pt", "ru"}) {
            QTest::newRow(language) << QByteArray(language);
        }
    }

    // Every message is translated, and every form keeps its arguments: the comment always, the
    // count whenever it is not one (a form for one alone may say it in words).
    void catalogues()
    {
        QFETCH(QByteArray, language);
        const LanguageScope scope(language);
        // The number of messages is checked right away, as the loop below would pass silently on
        // an empty or incomplete list. It has to be adjusted when messages are added or removed.
        const QList<SourceMessage> messages = templateMessages();
        // 20 for the current-state sentences, 43 for the diagnostics.
        QCOMPARE(messages.size(), 63);
        // The unusual brackets keep the marker from occurring in a translation by chance, so
        // finding it proves that the argument arrived.
        const QString comment = QStringLiteral("⟨note⟩");
        for (const SourceMessage &message : messages) {
            // Recognises a comment by an opening parenthesis directly before a placeholder, as in
            // "Currently closed (%2), opens in one hour", or by %2 in the plural form.
            const bool hasComment = message.singular.contains("(%") || message.plural.contains("%2");
            if (message.plural.isEmpty()) {
                auto text = Glossa::translate("vantor", message.singular.constData());
                // Diagnostics number their arguments from %1; each must survive translation.
                QStringList markers;
                if (hasComment) {
                    text.arg(comment);
                } else {
                    // Probes for %1, %2 and so on until a number is absent, so the placeholders of
                    // a message must be numbered without gaps. Each gets a marker of its own,
                    // which shows which argument a translation has lost.
                    for (int n = 1; message.singular.contains("%" + QByteArray::number(n)); ++n) {
                        markers.append(QStringLiteral("⟨%1⟩").arg(n));
                        text.arg(markers.constLast());
                    }
                }
                const QString result = text.toString();
                for (const QString &marker : markers) {
                    QVERIFY2(result.contains(marker), qPrintable(result));
                }
                // Rendering bound the domain; gettext returns the source pointer itself when untranslated.
                const char *translated = dgettext("vantor", message.singular.constData());
                QVERIFY2(translated != message.singular.constData(), message.singular.constData());
                // A percent sign left in the result means that a placeholder was not filled, for
                // example because a translation uses a number that the source does not have.
                QVERIFY2(!result.contains(QLatin1Char('%')), qPrintable(result));
                QCOMPARE(result.contains(comment), hasComment);
                continue;
            }
            // Going up to 200 passes through irregular cases a second time, such as 101 and 111,
            // which take different forms in Russian.
            for (int count = 1; count <= 200; ++count) {
                auto text = Glossa::translatePlural("vantor", message.singular.constData(), message.plural.constData()).arg(count);
                if (hasComment) {
                    text.arg(comment);
                }
                const QString result = text.toString();
                // Asks gettext directly with the same count. Without a translation it returns one
                // of the two source pointers depending on the count, so the result must differ
                // from both.
                const char *translated = dngettext("vantor", message.singular.constData(), message.plural.constData(), static_cast<unsigned long>(count));
                QVERIFY2(translated != message.singular.constData() && translated != message.plural.constData(), message.plural.constData());
                QVERIFY2(!result.contains(QLatin1Char('%')), qPrintable(result));
                QVERIFY2(result.contains(comment) == hasComment, qPrintable(result));
                // The count may be missing for 1 alone. QString::number adds no grouping, which is
                // enough here because numbers up to 200 have none in the text either.
                QVERIFY2(count == 1 || result.contains(QString::number(count)), qPrintable(result));
            }
        }
    }

    void fieldWidth_data()
    {
        QTest::addColumn<int>("numberWidth");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<QString>("expected");
        // 42 needs two characters, so a width of 4 adds two asterisks in front, and "ab" in a
        // width of 3 gets one space in front.
        QTest::newRow("width: positive aligns right") << 4 << 10 << 3 << QStringLiteral("Open for **42 more minutes [ ab]");
        QTest::newRow("width: negative aligns left") << -4 << 10 << -3 << QStringLiteral("Open for 42** more minutes [ab ]");
        // A width is a minimum. Longer text is kept whole and not cut.
        QTest::newRow("width: narrower than the text") << 1 << 10 << 1 << QStringLiteral("Open for 42 more minutes [ab]");
        // 42 is 2a in base 16, and a width of 0 adds no padding.
        QTest::newRow("base: hexadecimal") << 0 << 16 << 0 << QStringLiteral("Open for 2a more minutes [ab]");
    }

    // Number and text use different fill characters, so a mix-up of the two paddings would show in
    // the result. No LanguageScope is needed, because the domain has nothing to translate from.
    void fieldWidth()
    {
        QFETCH(int, numberWidth);
        QFETCH(int, base);
        QFETCH(int, textWidth);
        QFETCH(QString, expected);
        // A domain without catalogue: the source text, with both kinds of argument padded.
        const QString text = Glossa::translatePlural("glossa-test-untranslated", "Open for one more minute [%2]", "Open for %1 more minutes [%2]")
                                 .arg(42, numberWidth, base, QLatin1Char('*'))
                                 .arg(QStringLiteral("ab"), textWidth, QLatin1Char(' '))
                                 .toString();
        QCOMPARE(text, expected);
    }
};

// The tests need no GUI, so the generated main function sets up a QCoreApplication.
QTEST_GUILESS_MAIN(GlossaTest)
#include "tst_glossa.moc"
#include "testutil.h"
