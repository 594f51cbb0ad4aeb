#include "admin/AdminCommands.h"

#include "admin/CBackupDlg.h"
#include "admin/CPermissionDlg.h"
#include "app/AppContext.h"
#include "app/CommandTable.h"

void connectAdminCommands(CommandTable& commands, AppContext& context, QWidget* window,
                          std::function<void()> endProgram) {
    commands.setHandler(CommandId::Backup, [&context, window, endProgram] {
        CBackupDlg dialog(context, window);
        context.runModal(dialog);
        if (dialog.restored()) {
            // The restored file brings its own operators: whoever works on
            // with it logs in again against them.
            context.session = OperatorSession();
            endProgram();
        }
    });
    commands.setHandler(CommandId::Users, [&context, window] {
        CPermissionDlg dialog(context, window);
        context.runModal(dialog);
    });
}
