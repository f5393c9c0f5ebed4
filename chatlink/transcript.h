#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

// The chat text of a room as a chat client shows it, one line per event:
//   "Name: text"            a public line (the host's own too)
//   "ESP from Name: text"   an ESP the host received
//   "ESP to Name: text"     an ESP the host sent
//   "* Name has joined"     arrivals and other events
// Nothing that enters can make a line of its own: CR and LF become blanks,
// and names cannot carry a ":" or the ESP prefix, so only a real private
// message ever gives a line that starts with "ESP from ".
class Transcript : public QObject
{
    Q_OBJECT
public:
    // 0 keeps every line.
    explicit Transcript(qsizetype maxLines = 0, QObject *parent = nullptr);

    void addPublic(const QString &name, const QString &text);
    void addEspReceived(const QString &from, const QString &text);
    void addEspSent(const QString &to, const QString &text);
    // An event line; the text follows "* ".
    void addEvent(const QString &text);

    // Every line followed by CR LF, as DapiGetAllText delivers it.
    QString text() const;
    QByteArray bytes() const;
    QStringList lines() const { return QStringList(m_lines.begin(), m_lines.end()); }
    qsizetype size() const { return qsizetype(m_lines.size()); }
    qsizetype maxLines() const { return m_maxLines; }
    void setMaxLines(qsizetype maxLines);

    static QString cleanText(QString text);
    static QString cleanName(QString name);

Q_SIGNALS:
    void lineAdded(const QString &line);

private:
    void add(QString line);

    qsizetype m_maxLines;
    std::deque<QString> m_lines;
};
