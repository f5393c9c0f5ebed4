#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

// The chat text of a room as a chat client shows it, one line per event:
//   "Name: text"            a public line (the host's own too)
//   "ESP from Name: text"   an ESP the host received
//   "ESP to Name: text"     an ESP the host sent
//   "* Name has joined"     arrivals and other events
// Nothing that enters can make a line of its own: CR and LF become blanks,
// and names cannot carry a ":" or the ESP prefix, so only a real private
// message ever gives a line that starts with "ESP from ".
//
// Memory stays bounded whatever the room sends: a line holds at most
// kMaxLineLength characters, and the text at most maxLines() recent lines and
// maxBytes() characters. What the game reads must not scroll away with the
// old lines, though, or a flood of chatter would cancel a player's choice: of
// the lines that leave, the transcript keeps
//   - the latest round marker the host said publicly, and
//   - for each sender, the latest ESP with a ROLL or PASS tag and the latest
//     with a registration tag,
// and shows them, in their order, ahead of the recent lines. The turn driver
// and the registration scan then read the text as if nothing had left it.
class Transcript : public QObject
{
    Q_OBJECT
public:
    // Above what 10,000 full IRC lines take (512 bytes each, about 5 MB), so
    // the line count bounds the usual room and the characters one whose
    // lines are long.
    static constexpr qsizetype kDefaultMaxBytes = 8 * 1024 * 1024;
    // The longest line an IRC server may send with message tags (512 bytes
    // plus the 8,191 of the tags), less its CR LF; longer lines are cut here,
    // whatever the backend.
    static constexpr qsizetype kMaxLineLength = 8704;
    // Senders whose tagged ESPs are kept after they leave the recent lines.
    static constexpr qsizetype kMaxKeptSenders = 1000;

    // 0 keeps every line, within the default character bound.
    explicit Transcript(qsizetype maxLines = 0, QObject *parent = nullptr);

    void addPublic(const QString &name, const QString &text);
    void addEspReceived(const QString &from, const QString &text);
    void addEspSent(const QString &to, const QString &text);
    // An event line; the text follows "* ".
    void addEvent(const QString &text);

    // Every line followed by CR LF, as DapiGetAllText delivers it: the kept
    // lines first, then the recent ones.
    QString text() const;
    QByteArray bytes() const;
    QStringList lines() const;
    qsizetype size() const { return qsizetype(m_kept.size() + m_lines.size()); }
    // How many of lines() are kept lines that left the recent ones.
    qsizetype keptCount() const { return qsizetype(m_kept.size()); }
    // The length of text(): what the bounds count. bytes() is never longer.
    qsizetype textSize() const { return m_linesSize + m_keptSize; }

    qsizetype maxLines() const { return m_maxLines; }
    void setMaxLines(qsizetype maxLines);
    // Characters of text(), line ends included; 0 sets no bound. The kept
    // lines count too and take at most half of it, so the recent lines keep
    // the other half; only the current player's choice, registration and
    // the marker naming them are never let go.
    qsizetype maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qsizetype maxBytes);

    // The host's own name, as the backend knows it: only its public lines
    // count as round markers. Until it is known, any line holding a round
    // marker counts, as the turn driver reads it then.
    void setOwnName(const QString &name);
    QString ownName() const { return m_ownName; }

    static QString cleanText(QString text);
    static QString cleanName(QString name);

    // The texts the game reads, as they stand in a line.
    static const QString &rollTag();
    static const QString &passTag();
    static const QString &registrationTag();
    // Whether text holds a round marker: "«Rnd¦»", digits, "«¦Rnd»".
    static bool holdsRoundMarker(QStringView text);
    static bool holdsRoundMarker(QByteArrayView bytes);

Q_SIGNALS:
    void lineAdded(const QString &line);

private:
    // A line's length in the chat text's bytes, CR LF not counted, and in
    // characters, which is what the bounds count; the two differ only for a
    // line the code page cannot hold, whose own text is kept beside it.
    struct Line
    {
        qint32 bytes = 0;
        qint32 chars = 0;
        bool exact() const { return bytes == chars; }
    };
    struct Kept
    {
        Line line;
        qsizetype at = 0;  // where it stands in the kept lines' bytes
        QString inexact;   // the line as it came, when the code page cannot hold it
        QByteArray sender; // of an ESP, as the readers compare it
        bool marker = false;
        bool choice = false;
        bool registration = false;
    };
    // The seq + 1 of a sender's kept lines; 0 for none.
    struct SenderLines
    {
        quint64 choice = 0;
        quint64 registration = 0;
    };

    void add(QString line);
    void trim();
    void keep(quint64 seq, Line line, QString inexact);
    void release(quint64 seq, bool choice);
    void eraseKept(std::map<quint64, Kept>::iterator it);
    void dropSender(const QByteArray &sender);
    bool dropOldestSender();
    bool isOwnMarkerLine(QByteArrayView line) const;
    bool isCurrentPlayer(const QByteArray &sender) const;
    static qsizetype lineSize(Line line) { return line.chars + 2; }
    static qsizetype byteSize(Line line) { return line.bytes + 2; }

    // The chat text is held as the bytes the link hands over, in one buffer
    // that grows at its end and is let go of at its front, so that a fetch
    // takes it by sharing instead of building it anew:
    //   [gone][kept lines, with the gaps of kept lines let go][gone][recent lines]
    // The gaps are closed once they outweigh what they lie beside, and
    // before the text is handed over; what is gone at the front is given
    // back when the buffer is full.
    char *ownBuffer() const;
    void renew(qsizetype extra) const;
    void packKept(char *to) const;
    void closeHole() const;
    void packGaps() const;
    void moveKeptUp() const;
    void join() const;
    void compact() const;
    static qsizetype slack(qsizetype live) { return std::max<qsizetype>(live / 8, 4096); }
    QByteArrayView recentBytes() const;
    template<typename Each>
    void forEachLine(Each each) const;

    qsizetype m_maxLines;
    qsizetype m_maxBytes = kDefaultMaxBytes;
    QString m_ownName;
    QByteArray m_ownPrefix; // "Name: " in Windows-1252

    mutable QByteArray m_text;
    mutable qsizetype m_front = 0;      // bytes gone before the kept lines
    mutable qsizetype m_keptRegion = 0; // the kept lines' bytes, their gaps included
    mutable qsizetype m_keptGaps = 0;
    mutable qsizetype m_hole = 0; // bytes gone between the kept and the recent lines

    std::deque<Line> m_lines;
    std::unordered_map<quint64, QString> m_inexact; // recent lines the code page cannot hold, by seq
    qsizetype m_linesSize = 0;
    quint64 m_leftCount = 0; // lines that have left m_lines: the seq of its front

    mutable std::map<quint64, Kept> m_kept; // by seq, the order they came in
    qsizetype m_keptSize = 0;
    quint64 m_markerSeq = 0; // seq + 1 of the kept marker; 0 for none
    QByteArray m_markerBytes;
    QHash<QByteArray, SenderLines> m_senders;
};
