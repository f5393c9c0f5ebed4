#include "teewadapi.h"

#include "chatlink/cp1252.h"

void TeeWadapi::InitDDE(const char *t, StatusCallback s, IgnoredCallback i, TextCallback x)
{
    m_inner->InitDDE(t, std::move(s), std::move(i), std::move(x));
}

void TeeWadapi::DapiCommunicate(const char *t, int mode, const char *avatar, const char *text)
{
    ++calls;
    m_inner->DapiCommunicate(t, mode, avatar, text);
    if (mode == 0)
        publics.append(Cp1252::decode(QByteArrayView(text)));
    else
        esps.append({Cp1252::decode(QByteArrayView(avatar)), Cp1252::decode(QByteArrayView(text))});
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
