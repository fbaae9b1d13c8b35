/*
 * Builds the immutable start-up record: the two windows, pointers to the embedded asset and
 * permission tables, and the window icon's pixels. build_app_context does the work directly.
 * build_app_context_on_context_thread runs that same build on a fresh thread with an 8 MiB stack
 * and waits for it. It then hands back the record, or prints why the build failed and returns
 * nullptr.
 */
#include "app/app_context.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <iostream>

#include "assets/window_icon.hpp"
#include "bridge/window_labels.hpp"

namespace tessarin::app {
namespace {

constexpr std::size_t kContextStackBytes = std::size_t{8} * 1024 * 1024;

struct ContextJob {
  std::unique_ptr<const AppContext> context;
  std::string failure;
};

// Runs on the new thread. An exception is caught here and kept as text in the job, so the joining
// thread can report it instead of losing it with the thread.
void* build_on_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    job->context = build_app_context();
  } catch (const std::exception& e) {
    job->failure = e.what();
  }
  return nullptr;
}

}  // namespace

// The main window starts hidden and the splash visible. The splash has no title and no decorations
// and gives no minimum size.
std::vector<WindowConfig> window_list() {
  return {
      {.label = std::string(bridge::kMainWindow),
       .document = "/index.html",
       .title = std::string(kIdentity.product_name),
       .width = 1280,
       .height = 720,
       .min_width = 960,
       .min_height = 640,
       .visible = false},
      {.label = std::string(bridge::kSplashWindow),
       .document = "/splashscreen.html",
       .title = std::nullopt,
       .width = 400,
       .height = 260,
       .visible = true,
       .decorations = false},
  };
}

std::unique_ptr<const AppContext> build_app_context() {
  auto context = std::make_unique<AppContext>();
  context->windows = window_list();
  context->assets = &assets::AssetTable::embedded();
  context->permissions = &bridge::PermissionTable::application();
  context->window_icon_rgba = {assets::kWindowIconRgba, assets::kWindowIconRgbaSize};
  return context;
}

// The job lives on this function's stack, and the thread writes into it. That is sound only
// because pthread_join below waits for the thread before the job is read or goes out of scope.
std::unique_ptr<const AppContext> build_app_context_on_context_thread() {
  ContextJob job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int rc = pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attributes, build_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(rc) << std::endl;
    return nullptr;
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::cerr << "error: the generated application context failed during creation: " << job.failure
              << std::endl;
  }
  return std::move(job.context);
}

}  // namespace tessarin::app
