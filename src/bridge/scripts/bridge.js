// Page side of the command bridge, injected before the page's own scripts.
(() => {
  const KEY = "@BRIDGE_KEY@";
  const channel = window.webkit?.messageHandlers?.tessarin;

  // Maps become objects, byte arrays arrays of numbers.
  const replacer = (_key, value) => {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (ArrayBuffer.isView(value)) return Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
    return value;
  };

  const never = () => new Promise(() => {});

  const send = channel
    ? (text) => channel.postMessage(text).then((reply) => JSON.parse(reply))
    : (text) =>
        fetch("/__bridge", {
          method: "POST",
          headers: { "content-type": "application/json" },
          body: text,
        }).then((response) => (response.status === 403 ? never() : response.json()));

  function invoke(name, args = {}, options) {
    let text;
    try {
      text = JSON.stringify({ key: KEY, cmd: name, args: args ?? {}, options }, replacer);
    } catch (error) {
      return Promise.reject(String(error));
    }
    return send(text).then(
      (reply) => (reply.ok ? reply.value : Promise.reject(reply.error)),
      (error) => Promise.reject(String(error)),
    );
  }

  Object.defineProperty(window, "__BRIDGE__", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
