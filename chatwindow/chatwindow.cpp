/*
 * Shows a room's chat in a window and lets the host speak there. Transcript lines come in through
 * the constructor and addLine, and shown rewords the private ones on their way to the view. What
 * the host types goes the other way: sayLine puts it to refusal and, if nothing stands against it,
 * hands it to the callback given at construction. Refusals and the link's state share one status
 * label, so m_linkState keeps the state for when a refusal is cleared.
 */
#include "chatwindow.h"

#include "chatlink/textline.h"
#include "chatlink/transcript.h"
#include "chatview.h"
#include "game/gametexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "ESP from Amy: hello" as "Amy", "hello".
std::pair<QString, QString> split(QStringView rest)
{
    // The first ": " ends the name, as names cannot carry a colon; later ones stay in the text:
    // "Amy: odds: 3" gives "Amy" and "odds: 3".
    const qsizetype colon = rest.indexOf(u": ");
    if (colon < 0)
        return {rest.toString(), QString()};
    return {rest.first(colon).toString(), rest.sliced(colon + 2).toString()};
}

} // namespace

ChatWindow::ChatWindow(const QStringList &lines, const QString &channel, Say say, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_say(std::move(say))
    , m_text(new ChatView(this))
    , m_line(new QLineEdit(this))
    , m_send(new QPushButton(QStringLiteral("Say"), this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("ChatWindow"));
    setWindowTitle(u"Hogtumble chat - " % channel);
    m_text->setObjectName(QStringLiteral("chatText"));
    // Set before the lines are added, so a long history sheds its oldest lines as it fills the
    // view.
    m_text->setMaximumBlockCount(kShownLines);
    m_line->setObjectName(QStringLiteral("sayLine"));
    m_line->setPlaceholderText(u"Say something in " % channel % u" as the host");
    m_send->setObjectName(QStringLiteral("say"));
    m_status->setObjectName(QStringLiteral("chatStatus"));
    m_status->setWordWrap(true);

    auto *sayRow = new QHBoxLayout;
    sayRow->addWidget(m_line, 1);
    sayRow->addWidget(m_send);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(sayRow);
    layout->addWidget(m_status);

    for (const QString &line : lines)
        m_text->addLine(shown(line));
    connect(m_line, &QLineEdit::returnPressed, this, &ChatWindow::sayLine);
    connect(m_send, &QPushButton::clicked, this, &ChatWindow::sayLine);
    resize(520, 420);
}

void ChatWindow::addLine(const QString &line)
{
    m_text->addLine(shown(line));
}

QString ChatWindow::shown(const QString &line)
{
    if (line.startsWith(EspLine::kPrefix)) {
        const auto [who, text] = split(QStringView(line).sliced(EspLine::kPrefix.size()));
        return u"[private from " % who % u"] " % text;
    }
    if (line.startsWith(SentEspLine::kPrefix)) {
        const auto [who, text] = split(QStringView(line).sliced(SentEspLine::kPrefix.size()));
        return u"[private to " % who % u"] " % text;
    }
    return line;
}

// Returns the reason to show the host, or an empty string when the text may be said.
QString ChatWindow::refusal(const QString &text)
{
    if (Transcript::holdsRoundMarker(text))
        return QStringLiteral("Not said: the line holds a round marker, which the players' cards and the console "
                              "would take for the console's own prompt.");
    const QString trimmed = text.trimmed();
    for (QStringView own :
         {GameTexts::kCallForRegistrations, GameTexts::kRegistrationsClosed, GameTexts::kFixingCard}) {
        // Only the whole line counts, blanks at its ends aside: a sentence that quotes one of
        // these texts passes, while a round marker is refused anywhere in the line.
        if (trimmed == own)
            return QStringLiteral("Not said: the players' cards take that line for the console's own; use the "
                                  "console's buttons for it.");
    }
    return {};
}

void ChatWindow::sayLine()
{
    const QString text = m_line->text();
    if (text.trimmed().isEmpty())
        return;
    // A refused text stays in the input line, so the host can change it.
    if (const QString why = refusal(text); !why.isEmpty()) {
        m_status->setText(why);
        return;
    }
    // The reason a line was not said goes with the next one said; the
    // state of the link stays in view.
    m_status->setText(m_linkState);
    m_line->clear();
    // Nothing is added to the view here; the line shows once it comes in through addLine.
    m_say(text);
}

void ChatWindow::linkStateChanged(const QString &text)
{
    m_linkState = u"Link: " % text;
    m_status->setText(m_linkState);
}
