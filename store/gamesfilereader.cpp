#include "gamesfilereader.h"

#include "journalschema.h"

#include <QFileInfo>

#include <atomic>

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

GamesFileReader::State GamesFileReader::open()
{
    m_error = QSqlError();
    m_version = 0;
    // A file that is not there holds no games, nor does an empty one.
    const QFileInfo file(m_path);
    if (!file.exists() || (file.size() == 0 && !file.isDir()))
        return State::NoGames;
    if (file.isDir())
        return State::Folder;
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
    }
    if (!m_db.isOpen() && !m_db.open()) {
        m_error = m_db.lastError();
        return State::CannotOpen;
    }
    m_version = JournalSchema::version(m_db, &m_error);
    if (m_error.isValid())
        return State::ReadFailed;
    if (m_version < 0)
        return State::Damaged;
    if (m_version > JournalSchema::kVersion)
        return State::Newer;
    return m_version == 0 ? State::NoGames : State::Ready;
}
