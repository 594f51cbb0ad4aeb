#pragma once

#include <QDate>
#include <QString>

struct DatabaseLocation;

// The parts of the main window's status bar.
namespace StatusTexts {

QString greeting(const QDate& today);
QString operatorLine(const QString& name);
QString aboutLine();
// Which database the counter works on: the file, or the shop's server.
QString databaseLine(const DatabaseLocation& location);

} // namespace StatusTexts
