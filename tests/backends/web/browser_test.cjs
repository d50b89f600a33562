// The browser game in headless Chromium with a phone's screen and touch: the page loads without
// an error, PLAY is tapped, the ride control held, a swipe up drawn; frames come at the game's
// rate, the screenshot shows the game, the saved progress is still there after a reload, and
// the page plays offline once loaded.
//
//   node browser_test.cjs URL MODULES_FOLDER SCREENSHOT_FILE
//
// Prints the figures it measured (time to the first frame, frames a second) and exits 0 when
// every check holds, 1 with the failed checks otherwise.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const [url, modules, screenshotFile] = process.argv.slice(2);
const puppeteer = require(path.join(modules, 'puppeteer-core'));

// A phone held upright: 360 x 640 CSS pixels at 1.5 device pixels each.
const phone = {width: 360, height: 640, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true};
const targetFrameRate = 30;
const failures = [];

function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FAIL ') + what);
  if (!condition) {
    failures.push(what);
  }
}

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Where the game draws a widget, in the page's CSS pixels; null when it is not shown.
async function widgetPoint(page, target) {
  return page.evaluate((target) => {
    const point = Module._malloc(8);
    const shown = Module.ccall('wakeline_widget_point', 'number', ['string', 'number', 'number'],
                               [target, point, point + 4]);
    const x = Module.HEAPF32[point >> 2];
    const y = Module.HEAPF32[(point >> 2) + 1];
    Module._free(point);
    if (!shown) {
      return null;
    }
    // Canvas pixels from the bottom left to CSS pixels from the page's top left.
    const canvas = Module.canvas;
    const box = canvas.getBoundingClientRect();
    return {x: box.left + x * box.width / canvas.width,
            y: box.top + (canvas.height - y) * box.height / canvas.height};
  }, target);
}

async function waitForWidget(page, target, seconds) {
  for (let waited = 0; waited < seconds * 10; ++waited) {
    const point = await widgetPoint(page, target);
    if (point) {
      return point;
    }
    await sleep(100);
  }
  return null;
}

// A finger's tap lasts a few frames.
async function tap(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await sleep(120);
  await page.touchscreen.touchEnd();
}

// The first tutorial lessons stop the ride until their hand or OK is tapped.
async function passLessons(page) {
  for (const target of ['#GameHandler.StartMove', '#Tutorial.ReStart']) {
    const point = await widgetPoint(page, target);
    if (point) {
      await tap(page, point);
      await sleep(300);
    }
  }
}

// What SDL hands the page's sound output, as root mean square since the last look.
async function listenToSound(page) {
  await page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const fill = node.onaudioprocess;
    Module.heard = {sum: 0, count: 0};
    node.onaudioprocess = (event) => {
      fill(event);
      const samples = event.outputBuffer.getChannelData(0);
      for (const sample of samples) {
        Module.heard.sum += sample * sample;
      }
      Module.heard.count += samples.length;
    };
  });
}

async function soundLoudness(page) {
  return page.evaluate(() => {
    const heard = Module.heard;
    const loudness = heard.count > 0 ? Math.sqrt(heard.sum / heard.count) : 0;
    heard.sum = 0;
    heard.count = 0;
    return loudness;
  });
}

async function savedText(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readFile('/saved/progress.txt', {encoding: 'utf8'});
    } catch (error) {
      return '';
    }
  });
}

function savedValue(text, key) {
  const match = new RegExp('^' + key + '\\s*[=: ]\\s*(-?\\d+)', 'm').exec(text);
  return match ? Number(match[1]) : null;
}

// Share of the screenshot's pixels unlike the most common colour, and the number of colours.
async function pictureContent(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const colour = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3;
      counts.set(colour, (counts.get(colour) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    return {colours: counts.size, otherShare: 1 - most / (pixels.length / 4)};
  }, Buffer.from(png).toString('base64'));
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wakeline-browser-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
  });
  try {
    const page = await browser.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => {
      console.log('page error: ' + error);
      pageErrors.push(String(error));
    });
    page.on('console', (message) => {
      console.log('page: ' + message.text());
      if (message.type() === 'error') {
        pageErrors.push('console: ' + message.text());
      }
    });
    await page.emulate({userAgent: await browser.userAgent(), viewport: phone});

    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => Module.frames > 0, {timeout: 30000});
    const times = await page.evaluate(() => [Module.readyMilliseconds, Module.gameMadeMilliseconds,
                                             Module.firstFrameMilliseconds].map(Math.round));
    console.log('figure: first frame ' + times[2] + ' ms after the page was asked for (code and ' +
                'content ready at ' + times[0] + ' ms, scenes loaded at ' + times[1] + ' ms)');
    const canvasPixels = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvasPixels[0] === phone.width * phone.deviceScaleFactor &&
          canvasPixels[1] === phone.height * phone.deviceScaleFactor,
          'the canvas fills the phone\'s screen at its pixel ratio (' + canvasPixels.join(' x ') + ')');

    await listenToSound(page);
    const play = await waitForWidget(page, '#GameHandler.Started', 20);
    check(play !== null, 'the menu shows PLAY');
    const counterBefore = savedValue(await savedText(page), 'GameCounter');
    check(counterBefore !== null, 'the level start is saved (GameCounter ' + counterBefore + ')');

    const soundState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                                  Module.SDL2.audioContext.state);
    // Headless Chromium lets sound start without a gesture, so only the state after the first
    // touch can be checked here; a phone holds it suspended until then.
    if (play) {
      await tap(page, play);
      await sleep(1500);
      await passLessons(page);
      check((await widgetPoint(page, '#GameHandler.Started')) === null, 'PLAY started the ride');
    }
    check((await soundState()) === 'running', 'after the first touch the sound runs');

    const ride = await waitForWidget(page, '#GameHandler.OnMove', 10);
    check(ride !== null, 'the ride control shows');
    if (ride) {
      // Hold to accelerate while counting frames.
      const framesBefore = await page.evaluate(() => Module.frames);
      const started = Date.now();
      await page.touchscreen.touchStart(ride.x, ride.y);
      await sleep(3000);
      await page.touchscreen.touchEnd();
      const framesPerSecond = (await page.evaluate(() => Module.frames) - framesBefore) /
                              ((Date.now() - started) / 1000);
      console.log('figure: ' + framesPerSecond.toFixed(1) + ' frames a second while holding');
      const loudness = await soundLoudness(page);
      console.log('figure: sound at ' + loudness.toFixed(3) + ' RMS while riding');
      check(loudness > 0.01, 'the ride is heard');
      // The game paces itself to its target rate: never faster, and not stalled.
      check(framesPerSecond <= targetFrameRate * 1.1 && framesPerSecond >= targetFrameRate / 3,
            'frames come at the target rate of ' + targetFrameRate + ' a second');
      await passLessons(page);

      // A swipe up from the lower middle, as a thumb flicks.
      const x = phone.width / 2;
      await page.touchscreen.touchStart(x, phone.height * 0.75);
      for (let step = 1; step <= 6; ++step) {
        await page.touchscreen.touchMove(x, phone.height * (0.75 - step * 0.05));
        await sleep(16);
      }
      await page.touchscreen.touchEnd();
      await sleep(700);
    }

    // A hidden tab holds the game: no frame runs until it shows again.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible',
                                                          configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(200);
    const framesHidden = await page.evaluate(() => Module.frames);
    await sleep(1000);
    check((await page.evaluate(() => Module.frames)) === framesHidden, 'a hidden page runs no frame');
    await setHidden(false);
    await sleep(500);
    check((await page.evaluate(() => Module.frames)) > framesHidden, 'shown again, the game goes on');

    const png = await page.screenshot({type: 'png'});
    fs.mkdirSync(path.dirname(screenshotFile), {recursive: true});
    fs.writeFileSync(screenshotFile, png);
    const content = await pictureContent(page, png);
    console.log('figure: screenshot ' + screenshotFile + ' (' + content.colours + ' colours)');
    check(content.colours > 200 && content.otherShare > 0.3, 'the screenshot shows the game');

    // The store writes at once; the browser's storage follows within a frame or two.
    await sleep(1000);
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => Module.frames > 0, {timeout: 60000});
    const counterAfter = savedValue(await savedText(page), 'GameCounter');
    check(counterBefore !== null && counterAfter === counterBefore + 1,
          'after a reload the saved progress is there and counts on (GameCounter ' + counterAfter + ')');

    // The keyboard plays as on the desktop: Return presses the menu's PLAY.
    check((await waitForWidget(page, '#GameHandler.Started', 20)) !== null, 'the menu is back');
    await page.keyboard.press('Enter');
    await sleep(1000);
    check((await widgetPoint(page, '#GameHandler.Started')) === null, 'Return pressed PLAY');

    // Added to a phone's home screen, the game starts without a network once it has loaded once.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    const offline = await page.waitForFunction(() => Module.frames > 0, {timeout: 30000})
                        .then(() => true, () => false);
    check(offline, 'offline, the page loads from its cache and plays');
    await page.setOfflineMode(false);

    check(pageErrors.length === 0, 'no page error' + (pageErrors.length ? ': ' + pageErrors.join('; ') : ''));
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => {
  process.exit(failures.length === 0 ? 0 : 1);
}, (error) => {
  console.log('FAIL ' + (error && error.stack || error));
  process.exit(1);
});
