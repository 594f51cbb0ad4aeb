#pragma once

#include <QDate>
#include <QString>

// The three parts of the main window's status bar.
namespace StatusTexts {

QString greeting(const QDate& today);
QString operatorLine(const QString& name);
QString aboutLine();

} // namespace StatusTexts
