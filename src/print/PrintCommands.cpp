/*
 * Runs the print settings dialog modally when its command fires; the handler holds the context by
 * reference, so the context must outlive it.
 */
#include "print/PrintCommands.h"

#include "print/CPrintSetDlg.h"
#include "ui/AppContext.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectPrintCommands(CommandContext& context) {
    context.commands.setHandler(CommandId::PrintSettings, [&context] {
        CPrintSetDlg dialog(context.app.files, context.app.prompter, context.window);
        context.app.runModal(dialog);
    });
}
