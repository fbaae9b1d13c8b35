#pragma once
// Brings a database up to date with a migration list, recording what ran in `_schema_migrations`.

#include <vector>

#include "storage/migrations.hpp"
#include "storage/session.hpp"

namespace tessarin::storage {

inline constexpr const char* kMigrationsTable = "_schema_migrations";

// Applies the migrations not yet recorded, in ascending version order, each in its own
// transaction. Fails without applying anything when a recorded one is unfinished, unknown or
// changed; migrations applied before a failing one stay applied.
Status run_migrations(Session& session, std::vector<Migration> migrations);

}  // namespace tessarin::storage
