// The Debian package as a host gets it: built from this tree, unpacked into
// a folder of its own, its programs run from there, and what Debian's tools
// say about it.
#include "support/ircroom.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"

#include "hogversion.h"
#include "irc/ircsettings.h"
#include "support/scratchhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = ScratchHome::Run;

// Four minutes, in milliseconds: the limit for a packaging tool when run() is given no other. The
// package's own programs get the shorter-named IrcRoom::kWaitMs instead, passed at each call.
constexpr int kToolMs = 240000;

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void withoutRecommendsTheConsoleStillWorks_data();
    void withoutRecommendsTheConsoleStillWorks();
    void installedPrograms_data();
    void installedPrograms();
    void nothingPointsIntoTheBuildTree();
    void consoleLoadsItsModule_data();
    void consoleLoadsItsModule();
    void chartsModuleIsInstalled();
    void desktopEntries_data();
    void desktopEntries();
    void debianToolsAccept_data();
    void debianToolsAccept();
    void manualPages_data();
    void manualPages();
    void changelogNamesThisVersion();

private:
    Run run(const QString &program, const QStringList &arguments, int timeoutMs = kToolMs) const;
    // The path is relative to /usr in the unpacked tree: "share/man" becomes m_root's path plus
    // "/usr/share/man". The HOG_INSTALL_ macros are joined on in the same way, so they have to be
    // relative too.
    QString installed(const QString &path) const { return m_root.path() + QStringLiteral("/usr/") + path; }
    QString program(const QString &name) const { return installed(QStringLiteral(HOG_INSTALL_BINDIR "/") + name); }
    QByteArray gunzip(const QString &path) const;
    QProcessEnvironment environment(bool windows = false) const;

    QTemporaryDir m_out;
    // Stands in for the root folder of a machine that has the package installed. Like m_out, it is
    // deleted with the test object.
    QTemporaryDir m_root;
    ScratchHome m_home;
    // Full path of the built package, empty until initTestCase() has found it. Data functions may
    // use it, as they run later.
    QString m_deb;
};

// Every program here runs without a display, with its settings, data and
// scratch file in the test's folders, and without a server password. Only
// the console that joins a room gets the offscreen platform: what a program
// prints and exits on must need no window system at all, as over ssh.
QProcessEnvironment TestPackage::environment(bool windows) const
{
    QProcessEnvironment env =
        m_home.environment(windows ? ScratchHome::Display::OffscreenWithoutDisplay : ScratchHome::Display::None);
    env.remove(QString::fromLatin1(IrcSettings::kPasswordVariable));
    return env;
}

// Runs a program to its end, in the environment without windows. A console that has to stay up
// while it is watched cannot go through here; consoleLoadsItsModule() drives its own QProcess.
Run TestPackage::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    return m_home.run(program, arguments, environment(), timeoutMs);
}

// A failed run gives an empty array, the same as an empty file would. Callers therefore have to
// check for content, as both do.
QByteArray TestPackage::gunzip(const QString &path) const
{
    // With -c the text goes to standard output and the .gz stays in the tree, where later tests
    // still expect it.
    const Run r = run("gzip", {"-d", "-c", path});
    return r.ok() ? r.out : QByteArray();
}

void TestPackage::initTestCase()
{
    // An invalid QTemporaryDir has an empty path. Without this check installed() would then name
    // the machine's real /usr, and the tests would look at the wrong files.
    QVERIFY(m_out.isValid() && m_root.isValid() && m_home.isValid());
    // Packed into a folder of the test's own: the build tree is only read.
    const Run cpack = run(HOG_CPACK, {"--config", HOG_BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B", m_out.path()});
    QVERIFY2(cpack.ok(), qPrintable(cpack.report()));
    // Exactly one package is expected. QCOMPARE leaves the function on any other count, so first()
    // is not reached with an empty list.
    const QStringList debs = QDir(m_out.path()).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = m_out.path() + u'/' + debs.first();
    // Extracting with -x copies the files out without running maintainer scripts or entering the
    // package in dpkg's database, so it needs no root rights.
    const Run unpack = run("dpkg-deb", {"-x", m_deb, m_root.path()});
    QVERIFY2(unpack.ok(), qPrintable(unpack.report()));
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("name") << "Package"
                          << "^hogtumble$";
    // The version is escaped because a bare dot matches any character: "1.2" as a pattern would
    // also accept "1x2".
    QTest::newRow("version") << "Version" << u'^' % QRegularExpression::escape(QString::fromLatin1(kHogVersion)) % u'$';
    QTest::newRow("section") << "Section"
                             << "^games$";
    // Found by shlibdeps in the programs and the module, not written by hand.
    QTest::newRow("widgets") << "Depends"
                             << "(^|, )libqt6widgets6 \\(>= [0-9.]+\\)";
    // The group in front ties the name to the start of an item in the list, so a longer package
    // name that merely ends the same way does not match.
    QTest::newRow("network, for the module") << "Depends"
                                             << "(^|, )libqt6network6 \\(>= [0-9.]+\\)";
    // Loaded at run time, so shlibdeps cannot find them.
    QTest::newRow("SQLite driver") << "Depends"
                                   << "(^|, )libqt6sql6-sqlite($|,| )";
    // The group at the end closes the name: the list may end there, or a comma or a version may
    // follow. A name that goes on, with "-extra" for instance, does not count.
    QTest::newRow("platform plugins") << "Depends"
                                      << "(^|, )qt6-qpa-plugins($|,| )";
    QTest::newRow("maintainer") << "Maintainer"
                                << "^.+ <[^ >]+@[^ >]+>$";
    // A dot does not match a line break here, so the word Hogtumble has to stand in the line
    // directly after the synopsis.
    QTest::newRow("description") << "Description"
                                 << "^pig-dice .*\n .*Hogtumble";
}

void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    // Asked for a single field, dpkg-deb prints its value without the field's name, so the
    // patterns can begin at the value itself.
    const Run r = run("dpkg-deb", {"-f", m_deb, field});
    QVERIFY2(r.ok(), qPrintable(r.report()));
    const QString value = QString::fromUtf8(r.out).trimmed();
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(field % u": " % value));
}

void TestPackage::withoutRecommendsTheConsoleStillWorks_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::newRow("the games file's driver") << "sqldrivers/libqsqlite.so";
    QTest::newRow("the window system's plugin") << "platforms/libqxcb.so";
    QTest::newRow("the plugin of tests and screenshots") << "platforms/libqoffscreen.so";
}

// What `apt-get install --no-install-recommends` brings with the package:
// every package its Depends reach, Recommends left out, worked out by apt
// itself without installing anything on this machine. Each plugin the
// console loads at run time must be among them.
void TestPackage::withoutRecommendsTheConsoleStillWorks()
{
    QFETCH(QString, plugin);
    const Run depends = run("dpkg-deb", {"-f", m_deb, "Depends"});
    QVERIFY2(depends.ok(), qPrintable(depends.report()));
    QStringList names;
    // Reduces each item to a bare package name, taking the first of any alternatives: "libfoo1 (>=
    // 2.0) | libbar1" gives "libfoo1". apt-cache takes names without version conditions.
    for (const QString &item : QString::fromUtf8(depends.out).split(u',', Qt::SkipEmptyParts))
        names.append(item.split(u'|').first().trimmed().section(u' ', 0, 0));
    const Run closure = run("apt-cache",
                            QStringList{"depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
                                        "--no-breaks", "--no-replaces", "--no-enhances"}
                                + names);
    QVERIFY2(closure.ok(), qPrintable(closure.report()));
    QSet<QString> brought;
    // apt-cache prints a package at the start of a line and its relations indented below it, so
    // the unindented lines are the packages reached. Cutting at the colon drops an architecture,
    // as in "libfoo1:i386".
    for (const QString &line : QString::fromUtf8(closure.out).split(u'\n')) {
        if (!line.isEmpty() && !line.startsWith(u' '))
            brought.insert(line.section(u':', 0, 0));
    }
    // This is the plugin folder of the Qt the test itself runs on. The plugin has to belong to a
    // Debian package there: with a Qt installed by other means dpkg finds no owner and the test
    // fails.
    const QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) + u'/' + plugin;
    const Run owner = run("dpkg", {"-S", file});
    QVERIFY2(owner.ok(), qPrintable(owner.report()));
    // dpkg answers "libfoo1:amd64: /path" or "libfoo1: /path"; the text before the first colon is
    // the package in both forms, and compares with the names collected above.
    const QString package = QString::fromUtf8(owner.out).section(u':', 0, 0).trimmed();
    QVERIFY2(brought.contains(package),
             qPrintable(package % u" (" % file % u") does not come with " % names.join(u", ")));
}

void TestPackage::installedPrograms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");
    const QString version = QRegularExpression::escape(QString::fromLatin1(kHogVersion));
    QTest::newRow("console version") << "hogtumble" << QStringList{"--version"} << u"^hogtumble " % version % u"\n$";
    // The part after "Usage: " leaves room for a folder before the program's name. The group with
    // the line break in it is needed to get from there to the --irc line further down, since a dot
    // alone stops at the end of a line.
    QTest::newRow("console help") << "hogtumble" << QStringList{"--help"}
                                  << "^Usage: .*hogtumble \\[options\\]\n(.|\n)*\n  --irc <HOST\\[:PORT\\]> ";
    QTest::newRow("card version") << "hogtumble-card" << QStringList{"--version"}
                                  << u"^hogtumble-card " % version % u"\n$";
}

void TestPackage::installedPrograms()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);
    const Run r = run(program(name), arguments, IrcRoom::kWaitMs);
    QVERIFY2(r.ok(), qPrintable(r.report()));
    QVERIFY2(QRegularExpression(pattern).match(QString::fromUtf8(r.out)).hasMatch(), qPrintable(r.report()));
}

void TestPackage::nothingPointsIntoTheBuildTree()
{
    // The paths are compared as bytes, with symbolic links resolved. Should a folder not exist,
    // its path is empty, which any content contains, so the test fails instead of passing by
    // accident.
    const QByteArray build = QDir(HOG_BUILD_DIR).canonicalPath().toUtf8();
    const QByteArray source = QDir(HOG_SOURCE_DIR).canonicalPath().toUtf8();
    // Faults are gathered rather than failing at the first, so one run names all the files
    // concerned.
    QStringList faults;
    int files = 0;
    for (QDirIterator it(m_root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        ++files;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (bytes.contains(build) || bytes.contains(source))
            faults << path % u": names the build or the source tree";
        // The literal is in two pieces because E is a hexadecimal digit: written as one, the
        // escape would swallow it and the four bytes that open an ELF file would not come out.
        if (bytes.startsWith("\x7f"
                             "ELF")) {
            // Such an entry in the dynamic section sends the loader to a folder fixed at link
            // time, ahead of or beside the system's own.
            const Run r = run("readelf", {"-d", path});
            QVERIFY2(r.ok(), qPrintable(r.report()));
            if (r.out.contains("(RPATH)") || r.out.contains("(RUNPATH)"))
                faults << path % u": carries a library search path";
        }
    }
    // An empty tree would have no faults either, so at least one file must have been looked at.
    QVERIFY(files > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestPackage::consoleLoadsItsModule_data()
{
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("module");
    // Each row pairs a console with the module belonging to it. An installed console that picked
    // up the build folder's module, or the reverse, fails on the path.
    QTest::newRow("installed") << program("hogtumble") << installed(HOG_INSTALL_MODULEDIR "/hogtumble-irc.so");
    QTest::newRow("in the build folder") << HOG_BUILD_CONSOLE << HOG_BUILD_MODULE;
}

void TestPackage::consoleLoadsItsModule()
{
    QFETCH(QString, console);
    QFETCH(QString, module);
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    // The watcher is in the room before the console starts; a client that came later would not be
    // sent the console's JOIN.
    RawIrcClient watcher;
    QVERIFY(watcher.connectAndJoin(server.port(), "watcher", IrcRoom::kChannel.toUtf8(), {}, IrcRoom::kWaitMs));

    QProcess host;
    host.setProcessEnvironment(environment(true));
    host.setWorkingDirectory(m_home.path());
    // Standard error is merged in so that the failure message below, which prints what the console
    // wrote, includes its complaints.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(console,
               {"--irc", "127.0.0.1:" + QString::number(server.port()), "--channel", IrcRoom::kChannel, "--nick",
                IrcRoom::kHostNick});
    QVERIFY2(host.waitForStarted(IrcRoom::kWaitMs), qPrintable(host.errorString()));
    // A failing QVERIFY returns from the function at once. The guard ends the console on that way
    // out as well as at the normal end.
    const auto stop = qScopeGuard([&] {
        host.kill();
        host.waitForFinished(IrcRoom::kWaitMs);
    });

    // IRC lines from a user begin with a colon, the nick and an exclamation mark. Including the
    // mark keeps a longer nick with the same beginning from matching.
    const QByteArray source = ':' + IrcRoom::kHostNick.toUtf8() + '!';
    const qsizetype joined = watcher.waitFor(
        [&](const QByteArray &line) { return line.startsWith(source) && line.contains(" JOIN "); }, IrcRoom::kWaitMs);
    QVERIFY2(joined >= 0, qPrintable(QString::fromUtf8(host.readAll())));

    // The link in the room is the module the program mapped, from its place.
    QFile maps(u"/proc/" % QString::number(host.processId()) % u"/maps");
    // Read while the console still runs, and after its JOIN, because the module must be loaded
    // before the link can enter the room.
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QSet<QString> mapped;
    // A library is mapped in several segments with a line for each, and the set folds them into
    // one path. The columns before the path hold no slash, so the path runs from the first slash
    // to the end.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.endsWith("/hogtumble-irc.so"))
            mapped.insert(QString::fromUtf8(line.mid(slash)));
    }
    // The kernel lists resolved paths, so the expected one is resolved too. It comes out empty if
    // the module does not exist, which the next check catches.
    const QString expected = QFileInfo(module).canonicalFilePath();
    QVERIFY(!expected.isEmpty());
    // Comparing whole sets also fails when a second copy of the module, from another folder, is
    // mapped beside the right one.
    QCOMPARE(mapped, QSet<QString>{expected});
}

void TestPackage::chartsModuleIsInstalled()
{
    // The scoreboard draws its charts with it; without it they say why not.
    QLibrary charts(installed(HOG_INSTALL_MODULEDIR "/hogtumble-charts.so"));
    // resolve() loads the library first and then looks up the symbol, so a missing file, an unmet
    // dependency and a missing function all fail here.
    QVERIFY2(charts.resolve("hogChartKit"), qPrintable(charts.errorString()));
}

void TestPackage::desktopEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("executable");
    QTest::newRow("console") << "org.example.Hogtumble.desktop"
                             << "Hogtumble host console"
                             << "hogtumble";
    QTest::newRow("card") << "org.example.HogtumbleCard.desktop"
                          << "Hogtumble player card"
                          << "hogtumble-card";
}

void TestPackage::desktopEntries()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, executable);
    QFile entry(installed("share/applications/" + file));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
    QHash<QString, QString> keys;
    // Splits at the first equals sign, so a value may contain more of them; headings and blank
    // lines drop out. Groups are not told apart: if a key occurs again in a later group, the later
    // value wins.
    for (const QByteArray &line : entry.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    QCOMPARE(keys.value("Name"), name);
    // What the menu starts and shows is in the package, under those names.
    QCOMPARE(keys.value("Exec").section(u' ', 0, 0), executable);
    QVERIFY2(QFileInfo(program(executable)).isExecutable(), qPrintable(executable));
    // Icon has to be a bare theme name, without folder or extension, as both are added here.
    const QString icon = installed("share/icons/hicolor/scalable/apps/" + keys.value("Icon") + ".svg");
    QVERIFY2(QFile::exists(icon), qPrintable(icon));

    QFile metainfo(installed("share/metainfo/org.example.Hogtumble.metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    // Searched for as plain text, so the element must be spelled exactly this way in the metainfo
    // file, and that one file must list both desktop entries.
    const QByteArray launchable = "<launchable type=\"desktop-id\">" + file.toUtf8() + "</launchable>";
    QVERIFY(metainfo.readAll().contains(launchable));
}

void TestPackage::debianToolsAccept_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // Warnings fail as well as errors: a package that draws none stays so.
    QTest::newRow("lintian") << "lintian" << QStringList{"--fail-on", "error,warning", m_deb};
    for (const char *entry : {"org.example.Hogtumble.desktop", "org.example.HogtumbleCard.desktop"})
        QTest::newRow(entry) << "desktop-file-validate"
                             << QStringList{installed(u"share/applications/" % QLatin1StringView(entry))};
    // With --no-net the links in the metadata are not fetched, so the result does not hang on the
    // network.
    QTest::newRow("appstream") << "appstreamcli"
                               << QStringList{"validate", "--no-net",
                                              installed("share/metainfo/org.example.Hogtumble.metainfo.xml")};
    // The metadata beside the entries and icons it is installed with.
    QTest::newRow("appstream, the tree") << "appstreamcli" << QStringList{"validate-tree", "--no-net", m_root.path()};
}

void TestPackage::debianToolsAccept()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const Run r = run(tool, arguments);
    QVERIFY2(r.ok(), qPrintable(tool % u" (scripts/install-deps installs it): " % r.report()));
    // desktop-file-validate speaks only of faults, and exits 0 on some.
    if (tool == "desktop-file-validate")
        QVERIFY2(r.out.trimmed().isEmpty() && r.err.trimmed().isEmpty(), qPrintable(r.report()));
}

void TestPackage::manualPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("console") << "hogtumble";
    QTest::newRow("card") << "hogtumble-card";
}

void TestPackage::manualPages()
{
    QFETCH(QString, name);
    const Run help = run(program(name), {"--help"}, IrcRoom::kWaitMs);
    QVERIFY2(help.ok(), qPrintable(help.report()));
    // The options column of --help: "  -h, --help   Displays ...".
    QStringList options;
    // Captures the option column up to two spaces or the line's end: "  -h, --help   Displays"
    // gives "-h, --help". Options mentioned in a description are thus not taken for options
    // offered. A continuation line does not match, and its empty capture adds nothing.
    static const QRegularExpression optionLine("^  (-[^ ]+(?: [^ ]+)*?)(?:  |$)");
    // One or two dashes and a name, not preceded by a letter, digit or dash. "-h, --help" gives
    // "-h" and "--help", while the dash inside "lag-delay" gives nothing.
    static const QRegularExpression optionName("(?<![\\w-])--?[A-Za-z][\\w-]*");
    for (const QString &line : QString::fromUtf8(help.out).split(u'\n')) {
        const auto column = optionLine.match(line);
        for (auto it = optionName.globalMatch(column.captured(1)); it.hasNext();)
            options << it.next().captured();
    }
    // Proves that the patterns still fit the help text. With no options found, nothing could be
    // missing and the test would pass on nothing.
    QVERIFY(options.contains("--help") && options.contains("--version"));

    const QString page = QString::fromUtf8(gunzip(installed(u"share/man/man6/" % name % u".6.gz")));
    QVERIFY(!page.isEmpty());
    // The options the page describes: the tags of the items under OPTIONS,
    // read as the reader sees them, without the fonts' escapes.
    QStringList described;
    bool inOptions = false;
    bool tag = false;
    for (QString line : page.split(u'\n')) {
        // Any section heading decides anew, so the heading after OPTIONS ends the search.
        if (line.startsWith(".SH "))
            inOptions = line == ".SH OPTIONS";
        if (!inOptions)
            continue;
        if (tag) {
            // Turns "\fB\-\-irc\fR" into "--irc". The font escapes must go before the search: the
            // B left in front of the dashes would count as a letter and stop optionName from
            // matching.
            line.replace(QRegularExpression("\\\\f(?:[BIRP]|\\[[A-Z]*\\])"), QString()).replace("\\-", "-");
            for (auto it = optionName.globalMatch(line); it.hasNext();)
                described << it.next().captured();
        }
        // Set after the line has been handled, so it holds for the next line, which is where man's
        // .TP macro expects the tag.
        tag = line == ".TP";
    }
    QStringList missing;
    // Checked in one direction: an option in --help has to be in the page, but one described there
    // and no longer offered goes unnoticed.
    for (const QString &option : std::as_const(options))
        if (!described.contains(option))
            missing << option;
    QVERIFY2(missing.isEmpty(), qPrintable(u"not in the page's OPTIONS: " % missing.join(u' ')));

    // The one secret the programs take comes from the environment; the page
    // names the variable they read.
    QVERIFY(page.contains(QString::fromLatin1(IrcSettings::kPasswordVariable)));
}

void TestPackage::changelogNamesThisVersion()
{
    const QByteArray changelog = gunzip(installed("share/doc/hogtumble/changelog.gz"));
    const QByteArray first = changelog.left(changelog.indexOf('\n'));
    // The closing bracket and space are part of the match, so version 1.2 is not satisfied by an
    // entry for 1.20. An unreadable changelog gives an empty line and fails as well.
    const QByteArray entry = "hogtumble (" + QByteArray(kHogVersion) + ") ";
    QVERIFY2(first.startsWith(entry), first.constData());
}

// No GUI application is needed in this process, since the windows belong to the console it starts.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
