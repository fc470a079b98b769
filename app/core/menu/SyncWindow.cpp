/*
 * Wires the sync window to the program by filling an environment of plain pointers and callbacks,
 * so that the window itself needs no knowledge of the context. Each kind of data gets an export
 * and an import callback that forward to its manager. The callbacks hold only a pointer to the
 * context, which must therefore outlive the returned object.
 */
#include "SyncWindow.h"

#include "AircraftManager.h"
#include "Context.h"
#include "LanguageManager.h"
#include "LogbookManager.h"
#include "ProcedureManager.h"
#include "SyncManager.h"

SyncManager* makeSyncWindow(Context& context) {
  Context* ctx = &context;
  SyncManager::Environment env;
  env.device = ctx->device;
  env.drawer = ctx->getDrawer();
  env.skin = ctx->skin;
  // Asked at each call, unlike the device, skin and drawer, which are read once while the window
  // is made.
  env.phrases = [ctx]() -> const ILanguagePhrases* {
    return ctx->languageManager ? ctx->languageManager->getPhrases() : nullptr;
  };
  env.getPath = [ctx](const std::string& relPath) { return ctx->getPath(relPath); };
  env.rowHeight = [ctx] { return int(ctx->getRecommendedButtonHeight()); };
  env.updates = ctx->updateManager;
  // Null tells the window that there is no account service to talk to.
  env.rpc = ctx->hasAccountService() ? ctx->rpcClient : nullptr;
  env.blockingCaller = ctx->blockingCaller;
  // The owners are looked up at each use: the window outlives none of them, but asks late.
  env.kinds[SyncManager::AIRCRAFTS] = {
      [ctx] {
        AircraftManager* aircraft = ctx->getAircraftManager();
        return aircraft ? aircraft->exportData() : std::string();
      },
      [ctx](const std::string& text, bool merge) {
        // Without a manager the import reports failure, while the export above yields an empty
        // string.
        AircraftManager* aircraft = ctx->getAircraftManager();
        return aircraft && aircraft->importData(text, merge);
      }};
  env.kinds[SyncManager::FLIGHTPLANS] = {
      [ctx] {
        ProcedureManager* procedures = ctx->getProcedureManager();
        return procedures ? procedures->exportData() : std::string();
      },
      [ctx](const std::string& text, bool merge) {
        ProcedureManager* procedures = ctx->getProcedureManager();
        return procedures && procedures->importData(text, merge);
      }};
  env.kinds[SyncManager::LOGBOOK] = {
      [ctx] { return ctx->logbookManager ? ctx->logbookManager->exportCSV() : std::string(); },
      [ctx](const std::string& text, bool merge) {
        LogbookManager* logbook = ctx->logbookManager;
        // Saved only after a successful import, so a rejected text does not cause a write.
        if (!logbook || !logbook->importCSV(text, merge)) return false;
        // A failed write shows its own banner; the entries are in place meanwhile.
        logbook->save();
        return true;
      }};
  return new SyncManager(env);
}
