#include "gamesfilereader.h"

#include "filename.h"
#include "journalschema.h"

#include <atomic>
#include <cctype>

using namespace Qt::StringLiterals;

QString GamesFileReader::connectionName(QLatin1StringView owner)
{
    static std::atomic<int> next{0};
    return owner % u'-' % QString::number(++next);
}

GamesFileReader::GamesFileReader(QString path, QLatin1StringView owner)
    : m_path(std::move(path))
    , m_connection(connectionName(owner))
{}

GamesFileReader::~GamesFileReader()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString GamesFileReader::uriOf(const QString &path, QLatin1StringView query)
{
    // Every byte but the plainest is escaped, which SQLite takes back to the
    // byte: no ?, # or % of a file's name is taken for a part of the URI.
    const QByteArray bytes = FileName::toBytes(FileName::absolute(path));
    QString uri = u"file:"_s;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || b == '/' || b == '-' || b == '_' || b == '.' || b == '~')
            uri += QLatin1Char(c);
        else
            uri += u'%' % QString::number(b, 16).rightJustified(2, u'0').toUpper();
    }
    return query.isEmpty() ? uri : uri % u'?' % query;
}

namespace {

// Header bytes 18 and 19 say 2 for a file in write-ahead-log mode.
bool inWalMode(const QString &path)
{
    const QByteArray header = FileName::head(path, 20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header.at(18) == 2;
}

} // namespace

GamesFileReader::State GamesFileReader::open()
{
    m_error = QSqlError();
    m_version = 0;
    if (!FileName::exists(m_path))
        return State::Missing;
    if (FileName::isFolder(m_path))
        return State::Folder;
    // An empty file holds no games.
    if (FileName::size(m_path) == 0)
        return State::NoGames;
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    // A reader of a file in write-ahead-log mode needs its -shm beside it.
    // While a console has the file open (or was killed with it open) there
    // is one, which the reader uses as it is. Without one no console writes
    // the file and the log has been folded into it: it is read as it stands
    // (immutable), which makes no -shm and needs no folder it can write.
    // SQLite keeps it beside the file itself, wherever a link to it is.
    const bool stands = inWalMode(m_path) && !FileName::exists(FileName::canonical(m_path) + u"-shm"_s);
    m_db.setDatabaseName(uriOf(m_path, stands ? "immutable=1"_L1 : "mode=ro"_L1));
    m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"_s);
    if (!m_db.open()) {
        m_error = m_db.lastError();
        return State::CannotOpen;
    }
    m_version = JournalSchema::version(m_db, &m_error);
    if (m_error.isValid())
        return State::ReadFailed;
    if (m_version < 0)
        return State::Foreign;
    if (m_version > JournalSchema::kVersion)
        return State::Newer;
    return m_version == 0 ? State::NoGames : State::Ready;
}
