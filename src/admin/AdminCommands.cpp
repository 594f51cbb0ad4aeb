#include "admin/AdminCommands.h"

#include "admin/CBackupDlg.h"
#include "admin/CPermissionDlg.h"
#include "ui/AppContext.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectAdminCommands(CommandContext& context) {
    AppContext& app = context.app;
    QWidget* window = context.window;
    context.commands.setHandler(CommandId::Backup, [&context, &app, window] {
        CBackupDlg dialog(app, window);
        app.runModal(dialog);
        if (dialog.restored()) {
            // The restored file brings its own operators: whoever works on
            // with it logs in again against them.
            app.session = OperatorSession();
            context.endProgram();
        }
    });
    context.commands.setHandler(CommandId::Users, [&app, window] {
        CPermissionDlg dialog(app, window);
        app.runModal(dialog);
    });
}
