#pragma once

#include "server/storage/SqliteStatements.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace server {

class Checkpointer;

// The store's connections and the statements run on them: an SQLite file (WAL
// mode) or a PostgreSQL database, reached through QtSql. QtSql connections belong
// to the thread that opened them, so every thread gets its own named connection on
// first use; the names are kept so that the destructor can close them all once the
// request threads have stopped. Knows nothing of how writes are queued.
class Connections {
public:
    enum class Engine { Sqlite, Postgres };

    virtual ~Connections();

    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    Engine engine() const { return m_engine; }

    // Prepares and runs one parameterised statement on this thread's connection;
    // throws StorageError when it fails.
    QSqlQuery query(const QString& sql, const QVariantList& binds = {});
    // The ones below reuse a prepared statement per thread (on SQLite through
    // SQLite's own API, see SqliteStatements) and reset it before returning, so
    // no statement is left holding an old read snapshot.
    void execute(const QString& sql, const QVariantList& binds = {});
    // Transaction control and schema statements, which some engines cannot prepare.
    void command(const QString& sql);
    // The number of rows the statement changed.
    int update(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Every column of the first row; empty when there is no row.
    QVariantList row(const QString& sql, const QVariantList& binds = {});
    // The first column of every row, as text.
    QStringList column(const QString& sql, const QVariantList& binds = {});

protected:
    Connections();
    // address: a file path, or a postgresql://user:password@host:port/name address.
    // Opens a first connection to prove the store is reachable and applies the
    // schema; false and a message when that fails.
    bool connect(const QString& address, QString* error);

private:
    // Only a transaction takes the writer lock (see Transaction).
    friend class Transaction;

    bool configure(const QString& address, QString* error);
    bool applySchema(QString* error);
    bool restrictToOwner(QString* error);
    QSqlDatabase connection();
    QSqlDatabase openConnection(const QString& name);
    // Runs a statement prepared once per thread, keeping at most maxRows rows.
    SqliteStatements::Result run(const QString& sql, const QVariantList& binds, qsizetype maxRows);
    SqliteStatements::Result runQtSql(QHash<QString, QSqlQuery>& statements, const QString& sql, const QVariantList& binds,
                                      qsizetype maxRows);
    void unprepared(const QString& sql);

    // A thread's statements: SQLite's own for SQLite, QtSql's for PostgreSQL.
    struct ThreadStatements {
        std::unique_ptr<SqliteStatements> native;
        QHash<QString, QSqlQuery> queries;
    };
    ThreadStatements& threadStatements();

    Engine m_engine = Engine::Sqlite;
    int m_instance = 0;
    QString m_prefix;
    QString m_file;
    QString m_host;
    int m_port = 5432;
    QString m_databaseName;
    QString m_user;
    QString m_password;
    std::mutex m_namesMutex;
    QStringList m_connectionNames;
    std::mutex m_statementsMutex;
    std::unordered_map<std::thread::id, std::unique_ptr<ThreadStatements>> m_statements;
    // SQLite admits one writer at a time; writers queue here rather than fail
    // with "database is locked" when a read snapshot meets another's commit.
    std::mutex m_writeMutex;
    std::unique_ptr<Checkpointer> m_checkpointer;
};

} // namespace server
