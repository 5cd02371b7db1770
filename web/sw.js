// The page's service worker: keeps this version's files (the page, js, wasm, data, manifest and
// icons) in a cache named after a digest of their contents, so the game loads and plays offline
// after the first visit. web/build_page.py writes the version and the file list at build time.
// A new version installs beside the running one and waits; the page offers a reload (it posts
// "activate"), and activating deletes every other version's cache.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "cannon-" + VERSION;
const FILES = ["@FILES@"];

self.addEventListener("install", (event) => {
  // Each file is revalidated with the server (no-cache), so the cache holds this version's bytes
  // while a file the page has just downloaded is not sent again.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })))));
});

self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("cannon-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// This version's files come from the cache (the page's query string does not matter); anything
// else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
