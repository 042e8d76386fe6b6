// Entry points of libtreacle: set-up, tear-down and the resource exports the
// shell calls with four texts. Each export builds one resource object on its
// own stack; the answer is left in the bridge helper under the returned id.
#include "bridge/bridge_template.h"
#include "bridge/database.h"
#include "bridge/database_entity.h"
#include "bridge/database_file.h"
#include "bridge/database_model.h"
#include "bridge/database_query.h"
#include "db/db_base.h"
#include "db/db_manager.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::TreacleLogger, "treacle")

BRIDGE_EXPORT_VISIBILITY void Setup() {}

// Called while the shell quits, when no other call is in progress.
BRIDGE_EXPORT_VISIBILITY void TearDown() { brioche::db::DBManager::manager().reset(); }

BRIDGE_EXPORT(Database, brioche::bridge::Database)
BRIDGE_EXPORT(DatabaseFile, brioche::bridge::DatabaseFile)
BRIDGE_EXPORT(DatabaseModel, brioche::bridge::DatabaseModel)
BRIDGE_EXPORT(DatabaseEntity, brioche::bridge::DatabaseEntity)
BRIDGE_EXPORT(DatabaseQuery, brioche::bridge::DatabaseQuery)
