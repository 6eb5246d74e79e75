#!/usr/bin/python3
"""Shows every page of a site in headless Chromium, at 1280x900 (desktop) and
at 390x844 with device scale 3 (a phone), and checks on each: the page does
not scroll sideways, no text is under 11 CSS pixels (nor the text of the
plots as the page shows them), no link is cut by the screen or by a box that
scrolls, every image loads, and every link within the site reaches a file
(and its #fragment an element of it). `tidy` then checks the site's own pages
(not the legacy ones). Chromium is driven through the DevTools protocol
(python3-websocket). Exits 77 (skipped) where chromium or the module is
missing.

usage: browser_check.py TOOL SOURCE_DIR [--keep DIR] [--screenshots DIR]
"""

import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

SKIPPED = 77
VIEWPORTS = [
    {"name": "desktop", "width": 1280, "height": 900, "deviceScaleFactor": 1, "mobile": False},
    {"name": "phone", "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True},
]
SMALLEST_TEXT = 11.0

# WIDTH is the viewport's: on a phone the browser widens its layout to a page
# that is too wide, so window.innerWidth would follow the fault.
PAGE_CHECK = r"""
(() => {
  const problems = [];
  const width = WIDTH;
  const root = document.documentElement;
  if (root.scrollWidth > width + 0.5)
    problems.push(`the page scrolls sideways: ${root.scrollWidth} px wide in ${width}`);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const small = new Set();
  for (let node; (node = walker.nextNode());) {
    const text = node.textContent.trim();
    const element = node.parentElement;
    if (!text || !element.getClientRects().length) continue;
    const size = parseFloat(getComputedStyle(element).fontSize);
    if (size < SMALLEST) small.add(`${size} px text: "${text.slice(0, 40)}"`);
  }
  problems.push(...small);
  for (const link of document.querySelectorAll('a[href]')) {
    const r = link.getBoundingClientRect();
    const name = `link "${link.textContent.trim().slice(0, 30)}" (${link.getAttribute('href')})`;
    if (!link.getClientRects().length || r.width === 0) { problems.push(`${name} is not shown`); continue; }
    if (r.left < -0.5 || r.right > width + 0.5) problems.push(`${name} is cut by the screen`);
    if (link.scrollWidth > link.clientWidth + 1 && getComputedStyle(link).overflowX !== 'visible')
      problems.push(`${name} is cut: its text is wider than the link`);
    for (let box = link.parentElement; box; box = box.parentElement) {
      if (getComputedStyle(box).overflowX === 'visible') continue;
      const b = box.getBoundingClientRect();
      if (r.left < b.left - 0.5 || r.right > b.right + 0.5)
        problems.push(`${name} is cut by a box that scrolls`);
    }
  }
  const images = [];
  for (const image of document.images) {
    if (!image.complete || image.naturalWidth === 0)
      problems.push(`image ${image.getAttribute('src')} does not load`);
    images.push({src: image.src, width: image.getBoundingClientRect().width});
  }
  const links = [...document.querySelectorAll('a[href]')].map(a => a.href);
  return JSON.stringify({problems, images, links});
})()
""".replace("SMALLEST", str(SMALLEST_TEXT))


class Browser:
    """Chromium in headless mode with one page, driven over a websocket."""

    def __init__(self, chromium, profile):
        import websocket  # python3-websocket
        arguments = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={profile}", "--remote-debugging-port=0",
                     "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        else:
            self.close()
            raise RuntimeError("chromium did not start")
        port = open(port_file).read().split("\n")[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.call("Page.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def wait_for(self, event):
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == event:
                return message

    def show(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result["result"]["value"]

    def close(self):
        self.process.terminate()
        self.process.wait()


def smallest_svg_text(path):
    """The viewBox width of an SVG file and the smallest font-size in it."""
    text = open(path, encoding="utf-8").read()
    width = float(re.search(r'viewBox="[\d.]+ [\d.]+ ([\d.]+) ', text).group(1))
    sizes = [float(s) for s in re.findall(r'font-size="([\d.]+)"', text)]
    return width, min(sizes) if sizes else None


def ids_of(path, cache={}):
    if path not in cache:
        cache[path] = set(re.findall(r'\sid="([^"]*)"', open(path, encoding="utf-8",
                                                              errors="replace").read()))
    return cache[path]


def check_page(browser, path, own, width):
    """The problems of the page; of a legacy page (not `own`), only its links'."""
    problems = []
    browser.show("file://" + urllib.parse.quote(path))
    found = json.loads(browser.evaluate(PAGE_CHECK.replace("WIDTH", str(width))))
    if own:
        problems += found["problems"]
    for link in found["links"]:
        parts = urllib.parse.urlsplit(link)
        if parts.scheme in ("http", "https", "mailto"):
            continue  # outside the site: not fetched
        if parts.scheme != "file":
            problems.append(f"link {link} is neither a file nor a web address")
            continue
        target = urllib.parse.unquote(parts.path)
        if not os.path.isfile(target):
            problems.append(f"link {link} reaches no file")
        elif parts.fragment and target.endswith(("html", "htm")) and \
                parts.fragment not in ids_of(target):
            problems.append(f"link {link}: no element #{parts.fragment}")
    for image in found["images"]:
        target = urllib.parse.unquote(urllib.parse.urlsplit(image["src"]).path)
        if target.endswith(".svg") and os.path.isfile(target):
            box, smallest = smallest_svg_text(target)
            shown = smallest * image["width"] / box if smallest else None
            if shown is not None and shown < SMALLEST_TEXT:
                problems.append(f"plot {os.path.basename(target)}: text of {shown:.1f} px")
    return problems


def own_page(site, page):
    """The site's own pages: all but the legacy pages tables/NAME.htm."""
    return page.endswith(".html") or os.path.dirname(page) == site


def tidy_problems(path):
    result = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True)
    # tidy exits with 2 for errors, 1 for warnings.
    return [result.stderr.strip()] if result.returncode >= 2 else []


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tool, source = sys.argv[1], sys.argv[2]
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        print("chromium is not installed (Debian package chromium): the pages are not shown")
        return SKIPPED
    try:
        import websocket  # noqa: F401
    except ImportError:
        print("python3-websocket is not installed: the pages are not shown")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="stotab-browser-")
    try:
        site = options.get("--keep", os.path.join(work, "site"))
        libraries = [os.path.join(source, "tests", "site", "published.src"),
                     os.path.join(source, "examples", "stotab.src")]
        build = subprocess.run([tool, "site", *libraries, site], capture_output=True, text=True)
        if build.returncode != 0:
            print(f"stotab site: status {build.returncode}: {build.stderr}")
            return 1
        pages = sorted(glob.glob(os.path.join(site, "*.htm*")) +
                       glob.glob(os.path.join(site, "tables", "*.htm*")))
        problems = []
        browser = Browser(chromium, os.path.join(work, "profile"))
        try:
            for viewport in VIEWPORTS:
                browser.call("Emulation.setDeviceMetricsOverride",
                             **{k: v for k, v in viewport.items() if k != "name"})
                for page in pages:
                    for problem in check_page(browser, page, own_page(site, page), viewport["width"]):
                        problems.append(f"{viewport['name']}: {os.path.relpath(page, site)}: "
                                        f"{problem}")
                    shots = options.get("--screenshots")
                    if shots:
                        os.makedirs(shots, exist_ok=True)
                        import base64
                        shot = browser.call("Page.captureScreenshot", captureBeyondViewport=True,
                                            clip={"x": 0, "y": 0, "width": viewport["width"],
                                                  "height": viewport["height"], "scale": 1})
                        name = f"{viewport['name']}-{os.path.basename(page)}.png"
                        with open(os.path.join(shots, name), "wb") as file:
                            file.write(base64.b64decode(shot["data"]))
        finally:
            browser.close()
        if shutil.which("tidy"):
            for page in pages:
                if own_page(site, page):
                    problems += [f"tidy: {os.path.relpath(page, site)}: {p}"
                                 for p in tidy_problems(page)]
        for problem in problems:
            print(problem)
        print(f"{len(pages)} pages at {len(VIEWPORTS)} sizes: {len(problems)} problems")
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
