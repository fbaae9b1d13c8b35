#pragma once
// `store_history_body {db, id, body_id, limit, secrets, mask}`: writes the head of a kept
// response body into the history record `id` of database `db` (see history_body.hpp), and
// answers as "execute" does. A body no longer kept is an error; the record keeps what it had.

#include "bridge/command_dispatcher.hpp"
#include "http/response_store.hpp"
#include "storage/sql_plugin.hpp"

namespace tessarin::app {

void add_history_body_command(bridge::CommandDispatcher& dispatcher,
                              const http::ResponseStore& responses, storage::SqlPlugin& sql);

}  // namespace tessarin::app
