// Page side of the command bridge, injected before the page's own scripts.
(() => {
  const KEY = "@BRIDGE_KEY@";
  const channel = window.webkit?.messageHandlers?.tessarin;

  // Everything used while the key is in reach is taken now, before any page script can replace
  // it: a page that swaps JSON.stringify, fetch, postMessage or a prototype getter sees no key.
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const isView = ArrayBuffer.isView;
  const mapPrototype = Map.prototype;
  const arrayBufferPrototype = ArrayBuffer.prototype;
  const getPrototypeOf = Object.getPrototypeOf;
  const Bytes = Uint8Array;
  const post = channel ? channel.postMessage.bind(channel) : null;
  const fetchText = window.fetch.bind(window);
  const NativePromise = Promise;
  const reject = Promise.reject.bind(Promise);
  const then = Function.prototype.call.bind(Promise.prototype.then);
  const toText = String;

  // In a page served over HTTP the script is an element of the document: take it out so that no
  // page script can read the key from it.
  document.currentScript?.remove();

  const hasPrototype = (value, prototype) => {
    for (let p = value; p !== null && typeof p === "object"; p = getPrototypeOf(p)) {
      if (p === prototype) return true;
    }
    return false;
  };

  // Maps become objects, byte arrays arrays of numbers. Only the arguments pass through here,
  // never the key.
  const replacer = (_key, value) => {
    if (value === null || typeof value !== "object") return value;
    if (hasPrototype(value, mapPrototype)) return fromEntries(value);
    if (hasPrototype(value, arrayBufferPrototype)) return arrayFrom(new Bytes(value));
    if (isView(value)) return arrayFrom(new Bytes(value.buffer, value.byteOffset, value.byteLength));
    return value;
  };

  const never = () => new NativePromise(() => {});

  // The request's options have no prototype, so no page-defined getter on Object.prototype is
  // asked for a member (and handed the body with the key).
  const send = post
    ? (text) => then(post(text), (reply) => parse(reply))
    : (text) =>
        then(
          fetchText("/__bridge", {
            __proto__: null,
            method: "POST",
            headers: { __proto__: null, "content-type": "application/json" },
            body: text,
          }),
          (response) => (response.status === 403 ? never() : response.json()),
        );

  // One member of the message, left out when it has no JSON form (as JSON.stringify would).
  const member = (name, value) => {
    const json = stringify(value, replacer);
    return json === undefined ? "" : ',"' + name + '":' + json;
  };

  function invoke(name, args = {}, options) {
    let text;
    try {
      // The key is a hex text written in directly: no page-reachable code ever sees it.
      text =
        '{"key":"' +
        KEY +
        '"' +
        member("cmd", name) +
        member("args", args ?? {}) +
        member("options", options) +
        "}";
    } catch (error) {
      return reject(toText(error));
    }
    return then(
      send(text),
      (reply) => (reply.ok ? reply.value : reject(reply.error)),
      (error) => reject(toText(error)),
    );
  }

  Object.defineProperty(window, "__BRIDGE__", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
