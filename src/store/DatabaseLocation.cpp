/*
 * Turns a PostgreSQL address into a DatabaseLocation and a location back into text. Parsing
 * refuses an address outright rather than guessing: the caller gets either a whole location or
 * nothing and a message in `error`. The text from url() keeps socket folders and services as
 * parameters, which fromUrl reads back.
 */
#include "store/DatabaseLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

std::optional<DatabaseLocation> DatabaseLocation::fromUrl(const QString& text, QString* error) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() ||
        (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))) {
        *error =
            QStringLiteral("数据库地址应为 postgresql://用户@主机:端口/数据库名：%1").arg(text);
        return std::nullopt;
    }
    // A password given as a parameter is refused too, as an unknown key in the loop below.
    if (!url.password().isEmpty()) {
        *error = QStringLiteral("数据库地址中不能写密码，请把密码放在 PostgreSQL 的密码文件"
                                "（~/.pgpass）或 PGPASSWORD 中。");
        return std::nullopt;
    }
    DatabaseLocation location;
    location.engine = Engine::Postgresql;
    location.user = url.userName();
    location.host = url.host();
    // QUrl gives -1 when the address names no port; 0 stands for that here, and the connection
    // then sets none.
    location.port = std::max(url.port(), 0);
    // The path starts with its slash: "/shop" becomes "shop".
    location.name = url.path().mid(1);
    const QUrlQuery query(url);
    // Parameters come after the address parts and replace them; of a repeated key the last one
    // counts.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            location.host = value;
        else if (key == QLatin1String("port"))
            location.port = value.toInt();
        else if (key == QLatin1String("service"))
            location.service = value;
        else if (key == QLatin1String("user"))
            location.user = value;
        else if (key == QLatin1String("dbname"))
            location.name = value;
        else {
            *error = QStringLiteral("数据库地址中有不认识的参数 %1：%2").arg(key, text);
            return std::nullopt;
        }
    }
    return location;
}

QString DatabaseLocation::url() const {
    if (!isServer())
        return QDir::toNativeSeparators(file);
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + u'@';
    const bool socket = host.startsWith(u'/');
    if (!socket)
        text += host;
    if (port > 0 && !socket)
        text += u':' + QString::number(port);
    text += u'/' + QString::fromUtf8(QUrl::toPercentEncoding(name));
    QUrlQuery query;
    if (socket) {
        query.addQueryItem(QStringLiteral("host"), host);
        if (port > 0)
            query.addQueryItem(QStringLiteral("port"), QString::number(port));
    }
    if (!service.isEmpty())
        query.addQueryItem(QStringLiteral("service"), service);
    if (!query.isEmpty())
        text += u'?' + query.toString(QUrl::FullyEncoded);
    return text;
}

QString DatabaseLocation::shownText() const {
    return isServer() ? url() : QFileInfo(file).fileName();
}
