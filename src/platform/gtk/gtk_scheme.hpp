#pragma once
// The private origin's URI scheme, answered from the asset table.

#include "app/app_context.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace tessarin::platform {

void register_private_scheme(WebKitWebContext* web_context, const app::AppContext& context);

}  // namespace tessarin::platform
