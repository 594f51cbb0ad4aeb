#pragma once

#include <QString>

class QCoreApplication;

// Qt's own texts (the standard buttons OK/Yes/No/Cancel, the print, file and
// font dialogs) in Chinese, whatever the machine's locale: the program speaks
// Chinese only. Loads Qt's Simplified Chinese catalogue from `folder` (Qt's
// translations folder when empty) into `app`. False when the catalogue is not
// there; Qt's English texts stay then and nothing else changes.
bool installQtTranslations(QCoreApplication& app, const QString& folder = QString());
