#pragma once
// One owner for each GLib-side object: a unique_ptr whose deleter is the library's own release
// function, e.g. Owned<GBytes, g_bytes_unref> or ObjectPtr<WebKitWebView>.

#include <glib-object.h>

#include <memory>

namespace tessarin::platform {

template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T* object) const {
    Release(object);
  }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, Releaser<Release>>;

// A GObject holding one reference.
template <class T>
using ObjectPtr = Owned<T, g_object_unref>;

using ErrorPtr = Owned<GError, g_error_free>;
using CharsPtr = Owned<char, g_free>;

// A new reference to `object`, owned.
template <class T>
ObjectPtr<T> new_ref(T* object) {
  return ObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

}  // namespace tessarin::platform
