/*
 * Hands calls on to the inner backend and logs each send as decoded text in one list, which the
 * queries filter or read on from a mark.
 */
#include "teewadapi.h"

#include "chatlink/cp1252.h"

void TeeWadapi::InitDDE(const char *t, StatusCallback s, IgnoredCallback i, TextCallback x)
{
    m_inner->InitDDE(t, std::move(s), std::move(i), std::move(x));
}

void TeeWadapi::DapiCommunicate(const char *t, int mode, const char *avatar, const char *text)
{
    // Counted before the send is handed on; afterwards the figure could include the line itself.
    const qsizetype ahead = m_inner->unwrittenLines();
    m_inner->DapiCommunicate(t, mode, avatar, text);
    const bool esp = mode != 0;
    m_sends.append(
        {esp ? Cp1252::decode(QByteArrayView(avatar)) : QString(), Cp1252::decode(QByteArrayView(text)), esp, ahead});
}

QString TeeWadapi::Send::line() const
{
    return esp ? QString(u"ESP " % to % u": " % text) : QString(u"SAY " % text);
}

QStringList TeeWadapi::publics() const
{
    QStringList out;
    for (const Send &s : m_sends) {
        if (!s.esp)
            out.append(s.text);
    }
    return out;
}

QStringList TeeWadapi::espsTo(const QString &nick) const
{
    QStringList out;
    for (const Send &s : m_sends) {
        if (s.esp && s.to == nick)
            out.append(s.text);
    }
    return out;
}

QStringList TeeWadapi::takeSaid()
{
    QStringList out;
    // m_taken never passes the size, as the list only grows; with nothing new the slice is empty.
    for (const Send &s : m_sends.sliced(m_taken))
        out.append(s.line());
    m_taken = m_sends.size();
    return out;
}
