#pragma once
// The keyring commands: secret_status, store_secret, lookup_secrets, delete_secrets. Each runs
// on a worker of its own, one after another, since libsecret's calls wait on D-Bus and on the
// user's answer to an unlock prompt; the main loop never waits for them.

#include "bridge/command_dispatcher.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::app {

class SecretCommands {
 public:
  // `secret_status {}` answers {available, unlocked}; `store_secret {project, scope, owner,
  // name, value}` answers null; `lookup_secrets {project, scope?, owner?, name?}` the list of
  // {project, scope, owner, name, value}; `delete_secrets` (same query) how many went.
  void add_to(bridge::CommandDispatcher& dispatcher);

 private:
  http::WorkerPool keyring_{1};
};

}  // namespace tessarin::app
