#include "teewadapi.h"

#include "chatlink/cp1252.h"

void TeeWadapi::InitDDE(const char *t, StatusCallback s, IgnoredCallback i, TextCallback x)
{
    m_inner->InitDDE(t, std::move(s), std::move(i), std::move(x));
}

void TeeWadapi::DapiCommunicate(const char *t, int mode, const char *avatar, const char *text)
{
    ++calls;
    const qsizetype ahead = m_inner->unwrittenLines();
    m_inner->DapiCommunicate(t, mode, avatar, text);
    const QString said = Cp1252::decode(QByteArrayView(text));
    if (mode == 0) {
        publics.append(said);
        sends.append({u"SAY " % said, ahead});
    } else {
        const QString to = Cp1252::decode(QByteArrayView(avatar));
        esps.append({to, said});
        sends.append({u"ESP " % to % u": " % said, ahead});
    }
}

QStringList TeeWadapi::takeSaid()
{
    QStringList out;
    for (const Send &s : std::as_const(sends))
        out.append(s.line);
    sends.clear();
    return out;
}

QStringList TeeWadapi::espsTo(const QString &nick) const
{
    QStringList out;
    for (const auto &[to, text] : esps) {
        if (to == nick)
            out.append(text);
    }
    return out;
}
