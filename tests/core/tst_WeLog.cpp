/*
 * Checks the log's line format, its locking and the masking of secrets in logged text. The format
 * tests catch lines with LogCapture and compare them whole, while the locking test installs a sink
 * of its own and has to remove it before its locals go. The masking tests call the mask functions
 * directly, with fixed tables first and then with random hand-built JSON. Where the output is
 * fixed it is compared in full; where the input is random or the secret lies near the cut, the
 * tests search for remains of the secret.
 */
#include "support/TestMain.h"

#include "LogCapture.h"
#include "core/WeLog.h"
#include "support/TestSeed.h"

#include <atomic>
#include <thread>

class TestWeLog : public QObject {
    Q_OBJECT
private slots:
    void lineFormat_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folders dropped") << QByteArray("/src/core/Env.cpp") << 42
                                         << QStringLiteral("hello") << "Env.cpp[42] hello";
        QTest::newRow("no folder")
            << QByteArray("Env.cpp") << 3 << QStringLiteral("x") << "Env.cpp[3] x";
        // An empty path leaves out the name only; the bracketed number still opens the line.
        QTest::newRow("empty path") << QByteArray("") << 5 << QStringLiteral("m") << "[5] m";
        QTest::newRow("negative line")
            << QByteArray("a/b.cpp") << -7 << QStringLiteral("n") << "b.cpp[-7] n";
        QTest::newRow("line breaks kept")
            << QByteArray("a.cpp") << 1 << QStringLiteral("two\nlines") << "a.cpp[1] two\nlines";
        // The three bytes are the UTF-8 form of U+4E2D, so the path has to be decoded as UTF-8;
        // read as Latin-1 it would give three wrong characters.
        QTest::newRow("utf-8 path")
            << QByteArray("/x/\xe4\xb8\xad.cpp") << 9 << QStringLiteral("\u6587")
            << QStringLiteral("\u4e2d.cpp[9] \u6587");
    }
    void lineFormat() {
        QFETCH(QByteArray, path);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        LogCapture log;
        WeLog::output(path.constData(), line, message);
        // Comparing the whole list also checks that a message with a line break stays one entry.
        QCOMPARE(log.lines(), QStringList{expected});
    }

    void argumentsFillPlaceholdersInOnePass() {
        LogCapture log;
        // The expected number is that of the WELOG line, so the call has to stay directly below
        // this one, with nothing put between them.
        const int line = __LINE__ + 1;
        WELOG("setBackupArea:%1 isBackup:%2", QStringLiteral("%2"), true);
        // The first argument is itself the text %2 and has to survive. Filling one placeholder
        // after the other would put 1 in its place too and log "setBackupArea:1 isBackup:1". The
        // arg call here replaces only %1, the lowest marker, so the %2 in the expected text stays
        // as well.
        QCOMPARE(
            log.lines(),
            QStringList{QStringLiteral("tst_WeLog.cpp[%1] setBackupArea:%2 isBackup:1").arg(line)});
    }

    // Lines of concurrent callers never overlap, and a sink that logs again
    // from inside a line does not block on the lock.
    void oneLineAtATimeAndReentrant() {
        // Atomic, so that the counts stay well defined even when the lock fails and two threads
        // are in the sink together.
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        std::atomic<int> count{0};
        // One flag per thread. With a shared flag, an inner line of one thread would make the
        // other thread's outer line return early and hide an overlap.
        thread_local bool nested = false;
        WeLog::setSink([&](const QString&) {
            count.fetch_add(1);
            if (nested)
                return; // the line logged from inside a line
            // The count is 0 unless another thread's outer line is still in the sink. Inner lines
            // have returned above, so they never count as an overlap.
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            // Gives the other thread a chance to run while this line is unfinished, which makes a
            // missing lock more likely to show.
            std::this_thread::yield();
            nested = true;
            // Runs this sink again on the same thread. The flag is raised just around the call;
            // otherwise each inner line would log another one without end.
            WeLog::output("inner.cpp", 1, QStringLiteral("from inside"));
            nested = false;
            inside.fetch_sub(1);
        });
        auto work = [] {
            for (int i = 0; i < 300; ++i)
                WeLog::output(__FILE__, i, QStringLiteral("line"));
        };
        std::thread a(work), b(work);
        a.join();
        b.join();
        // The sink refers to locals of this test, so it is removed after both threads have ended
        // and before the checks, which return early when they fail.
        WeLog::setSink(nullptr);
        QVERIFY(!overlapped);
        // Two threads log 300 lines each and every line logs one more from inside, so 1200 calls
        // show that no line was dropped.
        QCOMPARE(count.load(), 2 * 300 * 2);
    }

    void maskText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("json object")
            << R"({"access_token":"abc123","method":"router_status","password":"p@ss"})"
            << R"({"access_token":"***","method":"router_status","password":"***"})";
        QTest::newRow("nested json")
            << R"({"message":{"list":[{"admin_password":"x1","ttl":7200}],"secret_key":"k"}})"
            << R"({"message":{"list":[{"admin_password":"***","ttl":7200}],"secret_key":"***"}})";
        // A bare value ends at the ampersand, so the pairs after it stay readable.
        QTest::newRow("query string") << "a=1&access_token=tok9&b=2"
                                      << "a=1&access_token=***&b=2";
        QTest::newRow("header lines") << "access_token: tok7\nmethod: login"
                                      << "access_token: ***\nmethod: login";
        QTest::newRow("broken json") << R"({"password":"pw1","x":)"
                                     << R"({"password":"***","x":)";
        QTest::newRow("dictionary dump") << "{ secret_key = s3cr3t; ttl = 7200; }"
                                         << "{ secret_key = ***; ttl = 7200; }";
        // The blank inside the value does not end it: scheme and token are masked together.
        QTest::newRow("bearer") << "Authorization: Bearer xyz"
                                << "Authorization: ***";
        QTest::newRow("quoted after bare name") << R"(secret_key = "abc def")"
                                                << R"(secret_key = "***")";
        // A list under a secret name is replaced as a whole by one string, so neither its length
        // nor its shape is shown.
        QTest::newRow("remembered accounts") << R"({"hasLoginAccount":["u1|pw"]})"
                                             << R"({"hasLoginAccount":"***"})";
        QTest::newRow("nothing secret") << "error_code=0 router_mac: AA"
                                        << "error_code=0 router_mac: AA";
        // A secret name is found wherever it stands: inside a value that is
        // no whole JSON, in a JSON text carried in a string (at any depth),
        // in pairs carried in a string, spelt with escapes, after dashes.
        QTest::newRow("pair inside a broken value") << R"({"a":[{"password":"pw9"}, "x":1)"
                                                    << R"({"a":[{"password":"***"}, "x":1)";
        QTest::newRow("pair after a broken value")
            << R"({"a":{"b":[1,{"c":2}, "secret_key":"sk9"})"
            << R"({"a":{"b":[1,{"c":2}, "secret_key":"***"})";
        QTest::newRow("JSON text in a string") << "{\"response\":\"{\\\"secret_key\\\":\\\"sk9\\\","
                                                  "\\\"ttl\\\":1}\",\"error_code\":\"0\"}"
                                               << "{\"response\":\"{\\\"secret_key\\\":\\\"***\\\","
                                                  "\\\"ttl\\\":1}\",\"error_code\":\"0\"}";
        // The input ends inside the secret. The mask still gets a closing quote, escaped like the
        // opening one.
        QTest::newRow("JSON text in a string, cut short")
            << "{\"response\":\"{\\\"access_token\\\":\\\"tk9"
            << "{\"response\":\"{\\\"access_token\\\":\\\"***\\\"";
        // Each level of nesting escapes the quotes again, so the inner name stands between quotes
        // with three backslashes. Those have to come out unchanged around the mask.
        QTest::newRow("JSON text in a JSON text in a string")
            << "{\"m\":\"{\\\"r\\\":\\\"{\\\\\\\"token\\\\\\\":\\\\\\\"tk9\\\\\\\"}\\\"}\"}"
            << "{\"m\":\"{\\\"r\\\":\\\"{\\\\\\\"token\\\\\\\":\\\\\\\"***\\\\\\\"}\\\"}\"}";
        QTest::newRow("pairs in a string") << R"({"url":"http://h/x?a=1&access_token=tk9&b=2"})"
                                           << R"({"url":"http://h/x?a=1&access_token=***&b=2"})";
        // The escape stands for the letter w. The name is recognised by its decoded form but
        // written back as it was spelt.
        QTest::newRow("name spelt with escapes") << "{\"pass\\u0077ord\":\"pw9\"}"
                                                 << "{\"pass\\u0077ord\":\"***\"}";
        QTest::newRow("object under a secret name") << R"({"secret":{"k":"v","n":[1,2]},"x":1})"
                                                    << R"({"secret":"***","x":1})";
        QTest::newRow("option after dashes") << "--password=pw9 --user=u"
                                             << "--password=*** --user=u";
        // One quote too many in a peer's value (a router that writes its
        // JSON by hand, a Wi-Fi name with a quote) pairs every later quote
        // wrongly; the names after it are still found.
        QTest::newRow("quote in a value before the secret")
            << "{\"ssid\":\"Bob\"s wifi\",\"password\":\"pw9\"}"
            << "{\"ssid\":\"Bob\"s wifi\",\"password\":\"***\"}";
        QTest::newRow("quote in a listed value before the secret")
            << "{\"list\":[{\"ssid\":\"a\"b\",\"pwd\":\"pw9\"}]}"
            << "{\"list\":[{\"ssid\":\"a\"b\",\"pwd\":\"***\"}]}";
        QTest::newRow("escaped quote before the secret") << "a\\\"b\"password\":\"pw9\""
                                                         << "a\\\"b\"password\":\"***\"";
        QTest::newRow("escaped quotes around the secret after a stray quote")
            << "{\"r\":\"{\\\"ssid\\\":\\\"a\\\"b\\\",\\\"password\\\":\\\"pw9\\\"}\"}"
            << "{\"r\":\"{\\\"ssid\\\":\\\"a\\\"b\\\",\\\"password\\\":\\\"***\\\"}\"}";
        // The quote after p is followed by more text, not by a comma or a closing bracket, so it
        // belongs to the secret. Ending there would leave w9 in the log.
        QTest::newRow("quote inside the secret") << "{\"password\":\"p\"w9\",\"ssid\":\"x\"}"
                                                 << "{\"password\":\"***\",\"ssid\":\"x\"}";
        QTest::newRow("single quotes") << "{'wifi_password': 'it's pw9', 'ssid': 'x'}"
                                       << "{'wifi_password': '***', 'ssid': 'x'}";
        // The value ends in two backslashes, which are one escaped backslash, so the quote after
        // them does close it. Taken as escaped, that quote would draw the field x into the secret.
        QTest::newRow("escaped backslash ends the secret")
            << "{\"password\":\"pw9\\\\\",\"x\":\"y\"}"
            << "{\"password\":\"***\",\"x\":\"y\"}";
        // The word is followed by a comma, not by a colon or an equals sign, so there is no value
        // to mask.
        QTest::newRow("text that only mentions a secret")
            << R"({"msg":"wrong password, try again"})"
            << R"({"msg":"wrong password, try again"})";
    }
    void maskText() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(WeLog::maskText(input), expected);
    }

    // A long answer is logged by its beginning only, masked even where the cut
    // falls inside a secret.
    void maskAnswer_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The length is chosen so that the rows below land close to the limit; changing the texts
        // around it moves them off that edge.
        const QString filler(WeLog::kMaxAnswerChars - 30, u'x');
        QTest::newRow("short answer: masked whole")
            << QStringLiteral("{\"secret_key\":\"k\",\"list\":[]}")
            << QStringLiteral("{\"secret_key\":\"***\",\"list\":[]}");
        // Masked first, the answer is short enough to show whole.
        const QString head = QStringLiteral("{\"a\":\"") + filler;
        // The head is 24 characters short of the limit and this tail has 34, so the input is 10
        // over. Masking shortens 14 characters to 3, which leaves the result one below the limit,
        // and nothing is cut.
        const QString overByItsSecret =
            head + QStringLiteral("\",\"access_token\":\"tok-0123456789\"}");
        QTest::newRow("over the limit only by its secret")
            << overByItsSecret << head + QStringLiteral("\",\"access_token\":\"***\"}");
        const QString longer = head + filler;
        // The secret starts 2 characters before the limit, so cutting first would leave "to" in
        // the log. Masked, the text is still 3 over the limit, so the cut falls inside the mask
        // and keeps two of its stars. The size given at the end is that of the input before
        // masking.
        const QString cutInSecret = longer.left(WeLog::kMaxAnswerChars - 20) +
                                    QStringLiteral("\",\"access_token\":\"tok-0123456789\"}");
        QTest::newRow("secret across the cut")
            << cutInSecret
            << (longer.left(WeLog::kMaxAnswerChars - 20) +
                QStringLiteral("\",\"access_token\":\"***\"}"))
                       .left(WeLog::kMaxAnswerChars) +
                   QStringLiteral("… (%1 characters)").arg(cutInSecret.size());
    }
    void maskAnswer() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString logged = WeLog::maskAnswer(input);
        QCOMPARE(logged, expected);
        QVERIFY(!logged.contains("tok-"));
    }

    // However long an answer, the log gets a bounded, masked beginning; a
    // secret cut by that bound shows no part of itself.
    void maskAnswerLeavesNoPartOfACutSecret_data() {
        QTest::addColumn<QString>("input");
        const qsizetype cut = WeLog::kMaxAnswerChars;
        const QString pad = QString(cut, u'a');
        // The secret text starts at the given place, inside the value of "x".
        auto around = [&](qsizetype at, const QString& secret) {
            return QStringLiteral("{\"x\":\"") + QString(at - 6, u'b') + secret + pad;
        };
        QTest::newRow("secret well before the cut")
            << QStringLiteral("{\"access_token\":\"SECRET\",\"pad\":\"") + pad + pad +
                   QStringLiteral("\"}");
        // The secret starts 26 characters before the cut and is 34 long, so its closing quote lies
        // behind the cut. Looking for that quote in a text already cut would fail.
        QTest::newRow("quoted secret across the cut") << around(
            cut - 40, QStringLiteral("\",\"password\":\"SECRET SECRET SECRET SECRET SECRET\"}"));
        // The secret starts 6 characters before the cut. Cutting without masking would leave
        // exactly one SECRET, just enough for the check to find.
        QTest::newRow("bare secret across the cut")
            << QString(cut - 20, u'c') + "&access_token=SECRETSECRETSECRET&" + pad;
        QTest::newRow("escaped quote before the cut")
            << around(cut - 40, QStringLiteral("\\\"y\",\"password\":\"SECRET SECRET SECRET\"}"));
        // Cut first, these were no whole JSON any more.
        QTest::newRow("nested pair, long answer")
            << QStringLiteral("{\"a\":[{\"password\":\"SECRET\",\"b\":1}],\"pad\":\"") + pad +
                   QStringLiteral("\"}");
        QTest::newRow("JSON text in a string across the cut")
            << QStringLiteral("{\"response\":\"{\\\"pad\\\":\\\"") + QString(cut - 40, u'd') +
                   QStringLiteral("\\\",\\\"secret_key\\\":\\\"SECRET SECRET SECRET\\\"}\"}");
    }
    void maskAnswerLeavesNoPartOfACutSecret() {
        QFETCH(QString, input);
        const QString logged = WeLog::maskAnswer(input);
        QVERIFY2(!logged.contains("SECRET"), qPrintable(logged.right(200)));
        // The 64 leave room for the closing note: 15 fixed characters and the digits of the size,
        // of which a 64-bit number has at most 19.
        QVERIFY(logged.size() <= WeLog::kMaxAnswerChars + 64);
        // These rows stay over the limit even when masked, so the note is expected. An answer that
        // fits once it is masked gets none, as a row of maskAnswer_data shows.
        if (input.size() > WeLog::kMaxAnswerChars)
            QVERIFY(logged.endsWith(QStringLiteral("(%1 characters)").arg(input.size())));
        else
            QCOMPARE(logged, WeLog::maskText(input));
    }

    // Hand-built JSON of a peer, its values holding stray quotes, backslashes
    // and brackets, nested in a list or carried as a JSON text in a string:
    // the secret's value never reaches the log, whatever comes before it.
    void secretsBehindStrayQuotesStayMasked() {
        vuztest::TestSeed seed("secretsBehindStrayQuotesStayMasked");
        const QStringList names{"ssid", "name", "note", "mac", "list"};
        const QStringList secretNames{"password",   "pwd",           "access_token",
                                      "secret_key", "wifi_password", "admin_password"};
        // Has the characters that give JSON its structure, but none of the letters or digits of
        // the secret. A random value can therefore never contain the secret by chance, and a hit
        // below comes from the secret's own field.
        const QString alphabet = QStringLiteral("ab xy\"\\':,{}[]=");
        auto value = [&] {
            QString v;
            // The characters go in unescaped, so the result is often no valid JSON. A value ending
            // in a backslash, for example, escapes the quote meant to close it.
            for (int n = seed.bounded(0, 8); n > 0; --n)
                v += alphabet[seed.bounded(int(alphabet.size()))];
            return v;
        };
        for (int round = 0; round < 2000; ++round) {
            const QString secret = QStringLiteral("S3CRET%1").arg(round);
            const int fields = seed.bounded(1, 5);
            // The loop below includes its upper bound: 3 fields give 4 pairs, one of them the
            // secret, which may come first, last or in between.
            const int secretAt = seed.bounded(fields + 1);
            QStringList pairs;
            for (int f = 0; f <= fields; ++f) {
                if (f == secretAt)
                    pairs << QStringLiteral("\"%1\":\"%2\"")
                                 .arg(secretNames[seed.bounded(int(secretNames.size()))], secret);
                else
                    pairs << QStringLiteral("\"%1\":\"%2\"")
                                 .arg(names[seed.bounded(int(names.size()))], value());
            }
            QString text = u'{' + pairs.join(u',') + u'}';
            if (seed.chance(30))
                text = QStringLiteral("{\"list\":[") + text + QStringLiteral("]}");
            // Applied after the list wrapping, so one round can have both: a list inside an
            // escaped text.
            if (seed.chance(30)) {
                // Carried as a JSON text in a string, escaped as a writer would.
                QString escaped = text;
                // Backslashes go first. In the other order the backslash just added before a quote
                // would be doubled, and the quote would end the string again.
                escaped.replace(u'\\', QStringLiteral("\\\\"))
                    .replace(u'"', QStringLiteral("\\\""));
                text = QStringLiteral("{\"response\":\"") + escaped + QStringLiteral("\"}");
            }
            const QString masked = WeLog::maskText(text);
            // Only the absence of the secret is checked, because stray quotes leave no single
            // right output to compare with. The message shows the input, so that a failing round
            // can be repeated as a fixed row.
            QVERIFY2(!masked.contains(secret), qPrintable(text + QStringLiteral(" -> ") + masked));
            QVERIFY2(!WeLog::maskAnswer(text).contains(secret), qPrintable(text));
        }
    }

    void maskMapAndHeaders() {
        const QVariantMap body{{"account", "u1"},
                               {"old_password", "a"},
                               {"new_password", "b"},
                               {"list", QVariantList{QVariantMap{{"vcode", "1234"}, {"x", 1}}}}};
        // The mask goes down through lists and inner maps, and values under other names keep their
        // type, as the number x shows below.
        const QVariantMap masked = WeLog::maskMap(body);
        QCOMPARE(masked.value("account").toString(), QStringLiteral("u1"));
        QCOMPARE(masked.value("old_password").toString(), WeLog::maskedValue());
        QCOMPARE(masked.value("new_password").toString(), WeLog::maskedValue());
        // A missing list or item gives an empty map here, so a lost level shows as a failed
        // comparison and not as a crash.
        const QVariantMap item = masked.value("list").toList().value(0).toMap();
        QCOMPARE(item.value("vcode").toString(), WeLog::maskedValue());
        QCOMPARE(item.value("x").toInt(), 1);

        // A text value carrying a JSON text of its own.
        QCOMPARE(WeLog::maskMap({{"message", R"({"password":"p","n":1})"}}).value("message"),
                 QVariant(R"({"password":"***","n":1})"));

        // A header is masked by its own name or, as with Referer, by a pair inside its value. The
        // order of the headers and the spelling of their names are kept.
        QCOMPARE(
            WeLog::maskHeaders(
                {{"method", "login"}, {"access_token", "tok"}, {"Referer", "http://h/?token=t1"}}),
            QStringLiteral("{method: login, access_token: ***, Referer: http://h/?token=***}"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output is included after it,
// where the full class is known.
VUZ_TEST_MAIN(TestWeLog)
#include "tst_WeLog.moc"
