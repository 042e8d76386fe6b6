/*
 * Holds the two HTML documents the measurement server sends, as constant strings. The measurement
 * page is one half of a conversation: its script posts the colour it shows to "/State", and the
 * reply names the colour to paint or says that the run is over. Path and reply format are shared
 * with DeviceMeasurementPageState::handleRequest, so a change on one side needs the other.
 */
#include "device_measurement_pages.h"

namespace tw7::devmeas {

// A tick reports the colour painted so far and the reply paints the next, so a new patch is
// confirmed one tick later at the earliest, about 700 ms. `colour` starts white to match the style
// sheet's background. A "ready" reply fits neither branch and leaves the page as it is.
char const kMeasurementPage[] = R"PAGE(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN" "http://www.w3.org/TR/html4/strict.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta http-equiv="Pragma" content="no-cache">
<meta http-equiv="Cache-Control" content="no-cache">
<title>Tintwise</title>
<style type="text/css">
html, body { margin: 0; padding: 0; width: 100%; height: 100%; background: #FFF; }
#label { font-family: sans-serif; font-size: 24px; padding: 24px; color: #000; }
</style>
<script type="text/javascript">
var colour = [255, 255, 255];
function request() {
  if (window.XMLHttpRequest) return new XMLHttpRequest();
  try { return new ActiveXObject("Msxml2.XMLHTTP"); } catch (e) {}
  try { return new ActiveXObject("Microsoft.XMLHTTP"); } catch (e) {}
  return null;
}
function answer(text) {
  var pieces = text.split(",");
  var body = document.getElementById("body");
  var label = document.getElementById("label");
  if (pieces.length >= 4 && pieces[0] == "measure") {
    colour = [parseInt(pieces[1], 10), parseInt(pieces[2], 10), parseInt(pieces[3], 10)];
    body.style.background = "rgb(" + colour[0] + "," + colour[1] + "," + colour[2] + ")";
    var dark = colour[0] < 128 || colour[1] < 128 || colour[2] < 128;
    label.style.color = dark ? "#FFF" : "#000";
    label.innerHTML = "RGB: " + colour[0] + " " + colour[1] + " " + colour[2];
  } else if (pieces[0] == "complete") {
    body.style.background = "#FFF";
    label.style.color = "#000";
    label.innerHTML = "Measurement finished";
  }
}
function tick() {
  var xhr = request();
  if (!xhr) return;
  xhr.open("POST", "/State", true);
  xhr.onreadystatechange = function () {
    if (xhr.readyState == 4 && xhr.status == 200) answer(xhr.responseText);
  };
  xhr.send(colour.join(","));
}
window.onload = function () { setInterval(tick, 700); };
</script>
</head>
<body id="body">
<div id="label">Please place the measurement device on this page.</div>
</body>
</html>
)PAGE";

// Goes out with status 403 to a client other than the bound one. It carries no script, so a
// refused browser does not start polling; the server tests look for its wizard sentence.
char const kForbiddenPage[] = R"PAGE(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN" "http://www.w3.org/TR/html4/strict.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="robots" content="noindex,nofollow">
<meta name="description" content="Tintwise">
<meta name="application-name" content="Tintwise">
<meta name="author" content="Tintwise">
<title>403 Forbidden: HTTP for Device Emulation</title>
</head>
<body>You don't have permission to access on this server. If you want to measure this device, restart device measurement wizard.</body>
</html>
)PAGE";

}  // namespace tw7::devmeas
