/*
 * Turns a command line into parsed options or into a refusal on standard error. read parses the
 * application's arguments; on failure parseError words the mistake and refuse prints it, leaving
 * the caller to end the program. withoutWindowSystemOptions works on a plain list instead, using
 * the two name tables to tell options that take a value from flags that stand alone.
 */
#include "usage.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// The options Qt's window system takes out of the command line before the
// program reads it (QGuiApplication, QApplication and the X11 platform),
// with one dash or two; all but the flags take a value.
const QStringList &windowSystemOptions()
{
    static const QStringList names{QStringLiteral("platform"),
                                   QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"),
                                   QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"),
                                   QStringLiteral("qwindowicon"),
                                   QStringLiteral("qwindowtitle"),
                                   QStringLiteral("session"),
                                   QStringLiteral("qmljsdebugger"),
                                   QStringLiteral("style"),
                                   QStringLiteral("stylesheet"),
                                   QStringLiteral("display"),
                                   QStringLiteral("geometry"),
                                   QStringLiteral("name"),
                                   QStringLiteral("title"),
                                   QStringLiteral("visual"),
                                   QStringLiteral("ncols"),
                                   QStringLiteral("cmap"),
                                   QStringLiteral("im")};
    return names;
}

const QStringList &windowSystemFlags()
{
    static const QStringList names{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("dograb"),
                                   QStringLiteral("nograb"), QStringLiteral("sync")};
    return names;
}

// Puts back the dashes that the parser strips from a name: "x" becomes "-x", "bogus" becomes
// "--bogus".
QString asTyped(const QString &name)
{
    return (name.size() == 1 ? u"-" : u"--") % name;
}

} // namespace

namespace Usage {

int refuse(const QString &what)
{
    const QString program = QCoreApplication::applicationName();
    // fputs takes the text as it is, so a percent sign in what the user typed is not read as a
    // format.
    std::fputs(qPrintable(program % u": " % what % u"\nTry '" % program % u" --help' for more information.\n"), stderr);
    return kErrorStatus;
}

QString parseError(const QCommandLineParser &parser)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return asTyped(unknown.first()) % u" is no option";
    // A value missing or given to an option that takes none: Qt's own words,
    // in the form of the others.
    QString text = parser.errorText();
    // The text is set into refuse's line after the program's name, hence no full stop and no
    // capital; the empty check keeps text[0] in range.
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

QStringList withoutWindowSystemOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        const qsizetype dashes = arg.startsWith(u"--") ? 2 : arg.startsWith(u'-') ? 1 : 0;
        const QString name = arg.mid(dashes).section(u'=', 0, 0);
        // The program's own name, plain words and a bare "-" or "--" stay, whatever they spell.
        if (i == 0 || dashes == 0 || arg.size() == dashes) {
            kept.append(arg);
        } else if (windowSystemFlags().contains(name)) {
            continue;
        } else if (windowSystemOptions().contains(name)) {
            // "-platform xcb" drops two entries, "-platform=xcb" just one. As the last argument,
            // the skip merely ends the loop.
            if (!arg.contains(u'='))
                ++i; // its value
        } else {
            kept.append(arg);
        }
    }
    return kept;
}

bool read(QCommandLineParser &parser)
{
    if (!parser.parse(QCoreApplication::arguments())) {
        refuse(parseError(parser));
        return false;
    }
    // parse only records the option; process acts on Qt's built-in help, printing it and ending
    // the program.
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(QCoreApplication::arguments());
    return true;
}

} // namespace Usage
