// The built-in demo page: opens one window that shows what the shell reports
// about the running application and lets the user quit.
(function wait() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    setTimeout(wait, 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    bridge.cross("", "Window", {settings: {method: "PUT"}, params: {name: "demo"},
                                data: {url: "demo.html", title: "Tintwise 7", size: {width: 720, height: 480}}},
                 function () {});
    bridge.onEvent.connect(function (type, data) {
      if (type === "windowClosed" && data.name === "demo")
        bridge.cross("", "Application", {settings: {method: "DELETE"}}, function () {});
    });
  });
})();
