#pragma once

#include <QString>

#include <optional>

// Which database a counter works on: the SQLite file of its data folder (the
// default, one counter), or a database on a PostgreSQL server that several
// counters share. A password is never part of it: the server's client takes
// it from the user's password file, the service file or PGPASSWORD.
struct DatabaseLocation {
    enum class Engine { Sqlite, Postgresql };

    Engine engine = Engine::Sqlite;
    QString file; // SQLite: the database file
    // PostgreSQL: any part left empty is the client's own default. A host
    // that starts with '/' is the folder of the server's Unix socket.
    QString host;
    int port = 0;
    QString name;
    QString user;
    QString service; // a section of the service file, in place of the rest

    bool isServer() const { return engine == Engine::Postgresql; }

    // postgresql://user@host:port/name, also with ?host=/socket/folder,
    // ?port=N or ?service=NAME as the server's client takes them. Returns
    // nothing, with the reason in `error`, for any other text, and for a
    // password in the text (it would end up in settings and shell history).
    static std::optional<DatabaseLocation> fromUrl(const QString& url, QString* error);
    // The same form, without a password, as the status bar and messages show it.
    QString url() const;
    // What the status bar shows: the file's name or the server's URL.
    QString shownText() const;
};
