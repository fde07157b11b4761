// The live-ops dashboard: reads the server's /api sections with the studio's token and draws
// them. Every text that comes from players' devices is set as text, never as markup.
'use strict';

const TOKEN_KEY = 'vantrel.dashboard.token';
const DAY = 86400;
const integer = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const decimal = new Intl.NumberFormat('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });
const decimal2 = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const COLORS = ['#4f5bd5', '#e0803b', '#1f9d6b', '#c2478f', '#3a9fbf', '#8a6d3b'];

let token = '';
const charts = {};

// ---- small helpers ----

function $(id) { return document.getElementById(id); }

function el(tag, props, ...children) {
  const e = document.createElement(tag);
  if (props) {
    for (const [k, v] of Object.entries(props)) {
      if (v === undefined || v === null) continue;
      if (k === 'class') e.className = v;
      else if (k === 'text') e.textContent = v;
      else if (k === 'dataset') Object.assign(e.dataset, v);
      else if (k === 'style') e.setAttribute('style', v);
      else e.setAttribute(k, v);
    }
  }
  for (const c of children) if (c !== null && c !== undefined) e.append(c instanceof Node ? c : String(c));
  return e;
}

function n(v) { return v === null || v === undefined ? '–' : integer.format(v); }
function pct(v, digits = 1) {
  if (v === null || v === undefined || !isFinite(v)) return '–';
  return (v * 100).toFixed(digits) + ' %';
}
function points(v) {
  if (v === null || v === undefined) return '–';
  const p = v * 100;
  return (p > 0 ? '+' : p < 0 ? '−' : '±') + Math.abs(p).toFixed(1) + ' pts';
}
function signed(v) {
  if (v === null || v === undefined) return '–';
  return (v > 0 ? '+' : v < 0 ? '−' : '±') + decimal.format(Math.abs(v));
}
function duration(s) {
  if (s === null || s === undefined) return '–';
  s = Math.max(0, Math.round(s));
  if (s < 60) return s + ' s';
  if (s < 3600) return Math.floor(s / 60) + ' min ' + (s % 60) + ' s';
  if (s < DAY) return Math.floor(s / 3600) + ' h ' + Math.floor((s % 3600) / 60) + ' min';
  return decimal.format(s / DAY) + ' days';
}
function when(t) {
  if (!t) return '–';
  return new Date(t * 1000).toISOString().slice(0, 16).replace('T', ' ');
}
function dayOf(t) { return new Date(t * 1000).toISOString().slice(0, 10); }

// ---- talking to the server ----

class SignedOut extends Error {}

async function api(section, params) {
  const query = params ? '?' + new URLSearchParams(params).toString() : '';
  const res = await fetch('/api/' + section + query, {
    headers: { Authorization: 'Bearer ' + token }, cache: 'no-store', credentials: 'omit'
  });
  if (res.status === 401) throw new SignedOut();
  const body = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(body.error || ('HTTP ' + res.status));
  return body;
}

function rangeParams() { return { from: $('from').value, to: $('to').value }; }

// ---- tables ----

// columns: {label, key, num, format(row) -> text or Node, sort(row) -> value}
function table(columns, rows, opts = {}) {
  const t = el('table');
  const head = el('tr');
  const body = el('tbody');
  columns.forEach((c, i) => {
    const th = el('th', { class: (c.num ? 'num ' : '') + (c.sort === false ? '' : 'sortable') + (c.phone === false ? ' phone-hide' : ''), scope: 'col', text: c.label });
    if (c.sort !== false) th.addEventListener('click', () => sortBy(i));
    head.append(th);
  });
  t.append(el('thead', null, head), body);
  let order = rows.slice();
  const fill = () => {
    body.replaceChildren();
    if (!order.length) {
      body.append(el('tr', null, el('td', { class: 'missing', colspan: String(columns.length), text: opts.empty || 'Nothing in these days.' })));
      return;
    }
    for (const r of order) {
      const tr = el('tr');
      for (const c of columns) {
        const v = c.format ? c.format(r) : r[c.key];
        const td = el('td', { class: (c.num ? 'num' : '') + (c.cls ? ' ' + c.cls(r) : '') + (c.phone === false ? ' phone-hide' : '') });
        td.append(v instanceof Node ? v : String(v === null || v === undefined ? '–' : v));
        tr.append(td);
      }
      body.append(tr);
    }
  };
  let sorted = -1, dir = 1;
  function sortBy(i) {
    const c = columns[i];
    dir = sorted === i ? -dir : (c.num ? -1 : 1);
    sorted = i;
    const key = c.sort || (r => r[c.key]);
    order = rows.slice().sort((a, b) => {
      const x = key(a), y = key(b);
      if (x === y) return 0;
      if (x === null || x === undefined) return 1;
      if (y === null || y === undefined) return -1;
      return (x < y ? -1 : 1) * dir;
    });
    head.querySelectorAll('th').forEach((th, j) => {
      if (j === i) th.setAttribute('aria-sort', dir > 0 ? 'ascending' : 'descending');
      else th.removeAttribute('aria-sort');
    });
    fill();
  }
  fill();
  return t;
}

function bar(share) {
  const b = el('div', { class: 'bar' });
  b.append(el('span', { style: 'width:' + Math.max(0, Math.min(100, share * 100)).toFixed(1) + '%' }));
  return b;
}

// ---- charts ----

function chart(id, data, options) {
  const node = $(id);
  if (charts[id]) { charts[id].destroy(); delete charts[id]; }
  node.replaceChildren();
  node.dataset.drawn = '';
  if (!data.length) {
    node.append(el('div', { class: 'empty-chart', text: options.emptyText || 'No data in these days' }));
    node.dataset.drawn = 'empty';
    return;
  }
  const base = {
    colors: COLORS, strokeWidth: 2, gridLineColor: '#e9ecf3', axisLineColor: '#c9cfdd',
    labelsKMB: true, legend: 'follow', hideOverlayOnMouseOut: true, animatedZooms: false,
    axes: { y: { axisLabelWidth: 44, axisLabelFormatter: v => integer.format(v) } },
    drawCallback: (g, initial) => { if (initial) node.dataset.drawn = 'yes'; }
  };
  charts[id] = new Dygraph(node, data, Object.assign(base, options, { axes: Object.assign({}, base.axes, options.axes || {}) }));
}

// Bars for every series side by side, drawn once for all of them (dygraphs' plotter hook).
function barPlotter(e) {
  if (e.seriesIndex !== 0) return;
  const g = e.dygraph;
  const ctx = e.drawingContext;
  const sets = e.allSeriesPoints;
  let gap = Infinity;
  for (const pts of sets)
    for (let i = 1; i < pts.length; ++i) gap = Math.min(gap, pts[i].canvasx - pts[i - 1].canvasx);
  if (!isFinite(gap)) gap = e.plotArea.w / 4;
  const groupWidth = Math.floor(gap * 0.7);
  const width = Math.max(1, Math.floor(groupWidth / sets.length));
  const bottom = g.toDomYCoord(0);
  const colors = g.getColors();
  sets.forEach((pts, j) => {
    ctx.fillStyle = colors[j];
    for (const p of pts) {
      if (p.yval === null || isNaN(p.canvasy)) continue;
      const x = p.canvasx - groupWidth / 2 + j * width;
      ctx.fillRect(x, p.canvasy, width - (sets.length > 1 ? 1 : 0), bottom - p.canvasy);
    }
  });
}

// Room for the first and last bar: half a step on each side of the x values.
function padded(xs) {
  if (!xs.length) return null;
  const first = Number(xs[0]), last = Number(xs[xs.length - 1]);
  const step = xs.length > 1 ? (last - first) / (xs.length - 1) : 1;
  return [first - step / 2, last + step / 2];
}

function timeAxis() {
  return { valueFormatter: ms => new Date(ms).toISOString().slice(0, 16).replace('T', ' ') + ' UTC' };
}

// ---- sections ----

function tile(label, value, sub, alert) {
  return el('div', { class: 'tile' + (alert ? ' alert' : '') }, el('div', { class: 'label', text: label }),
    el('div', { class: 'value', text: value }), sub ? el('div', { class: 'sub', text: sub }) : null);
}

function showOverview(o) {
  const lastFull = o.eventsPerMinute.length > 1 ? o.eventsPerMinute[o.eventsPerMinute.length - 2][1] : 0;
  $('tiles').replaceChildren(
    tile('Players today', n(o.today.players), n(o.today.new) + ' new · ' + n(o.today.returning) + ' returning'),
    tile('Players, 7 days', n(o.week.players), n(o.week.new) + ' new · ' + n(o.week.returning) + ' returning'),
    tile('Sessions', n(o.today.sessions), n(o.week.sessions) + ' in 7 days'),
    tile('Events per minute', n(lastFull), 'last full minute'),
    tile('Errors, last hour', n(o.errorsLastHour), n(o.errorConditionsLastHour) + ' conditions', o.errorsLastHour > 0));
  $('overview-note').textContent = 'as of ' + when(o.now) + ' UTC';
  chart('chart-epm', o.eventsPerMinute.map(([t, c]) => [new Date(t * 1000), c]),
    { labels: ['Minute', 'Events'], fillGraph: true, fillAlpha: 0.12, axes: { x: timeAxis() } });
  const days = o.daily.map(d => new Date(d.day + 'T00:00:00Z'));
  chart('chart-daily', o.daily.map((d, i) => [days[i], d.firstSessions, d.laterSessions]),
    { labels: ['Day', 'First sessions', 'Later sessions'], plotter: barPlotter, includeZero: true, dateWindow: padded(days.map(Number)),
      axes: { x: { valueFormatter: ms => dayOf(ms / 1000), axisLabelFormatter: d => d.toISOString().slice(5, 10) } } });
  const g = o.gameData;
  const box = $('gamedata');
  box.replaceChildren('Game data served: ', g.served === null ? el('span', { class: 'pill grey', text: 'none' }) : el('strong', { text: g.served || '(no stamp)' }));
  if (g.checksLastHour.length) {
    box.append(' · checks in the last hour by stamp: ');
    for (const c of g.checksLastHour)
      box.append(el('span', { class: 'pill ' + (c.current ? 'good' : 'grey'), text: (c.stamp === null ? 'none' : c.stamp) + ' · ' + n(c.checks) + (c.current ? ' current' : '') }));
  } else {
    box.append(' · no game-data checks in the last hour');
  }
  // Instances sharing the database, each with the game data it serves: during a rollout they
  // differ, and one that serves an older stamp is the one to look at.
  const instances = o.instances || [];
  const list = $('instances');
  list.hidden = instances.length < 2;
  if (instances.length >= 2) {
    list.replaceChildren(n(instances.length) + ' instances: ');
    for (const i of instances)
      list.append(el('span', { class: 'pill ' + (i.stamp === g.served ? 'good' : 'grey'),
        text: i.name + ' · ' + (i.stamp === null ? 'no game data' : i.stamp) + ' · up since ' + when(i.startedAt) }));
  }
}

function showFunnel(f) {
  $('funnel-note').textContent = n(f.newPlayers) + ' new players, ' + (f.from === f.to ? f.from : f.from + ' to ' + f.to);
  const missing = $('funnel-missing');
  if (f.missing.length) {
    missing.hidden = false;
    missing.textContent = 'The game sends no event for: ' + f.missing.join('; ').toLowerCase() +
      '. Only the end of the tutorial is sent ("TutorialComplete"), so these steps cannot be counted.';
  } else missing.hidden = true;
  const counted = f.steps.filter(s => s.players !== null);
  const start = f.newPlayers || 0;
  const shortLabels = { started: 'Start', terms_shown: 'Terms shown', terms_accepted: 'Accepted', tutorial_complete: 'Tutorial done', level_5: 'Level 5', level_8: 'Level 8', level_12: 'Level 12' };
  chart('chart-funnel', start ? counted.map((s, i) => [i, s.players]) : [],
    { labels: ['Step', 'Players'], plotter: barPlotter, includeZero: true, legend: 'never', dateWindow: [-0.5, counted.length - 0.5],
      emptyText: 'No new players in these days',
      axes: { x: { pixelsPerLabel: 40, axisLabelFormatter: v => Number.isInteger(v) && counted[v] ? (shortLabels[counted[v].key] || '') : '',
        ticker: () => counted.map((s, i) => ({ v: i, label: shortLabels[s.key] })) } } });
  // The terms are a side branch (only some players are asked): the main line runs from the
  // start through the tutorial to the levels.
  let previous = null;
  const rows = f.steps.map(s => {
    const r = Object.assign({}, s, { share: s.players === null || !start ? null : s.players / start,
      ofPrevious: s.players === null || !previous ? null : s.players / previous });
    if (s.players !== null && !s.key.startsWith('terms_')) previous = s.players;
    return r;
  });
  // "Accepted the terms" counts among those who were shown them (the prompt is not asked everywhere).
  const shown = rows.find(r => r.key === 'terms_shown');
  const accepted = rows.find(r => r.key === 'terms_accepted');
  if (shown && accepted) accepted.ofPrevious = shown.players ? accepted.players / shown.players : null;
  $('funnel-table').replaceChildren(table([
    { label: 'Step', key: 'label', sort: false, format: r => r.label },
    { label: 'Event', key: 'event', sort: false, phone: false, format: r => r.event === null ? 'not sent by the game' : r.event, cls: r => r.event === null ? 'missing' : '' },
    { label: 'Players', key: 'players', num: true, sort: false, format: r => r.players === null ? '–' : n(r.players) },
    { label: 'Of new players', key: 'share', num: true, sort: false, format: r => {
      if (r.share === null) return '–';
      const d = el('div', null, pct(r.share)); d.append(bar(r.share)); return d; } },
    { label: 'Of the step before', key: 'ofPrevious', num: true, sort: false, phone: false, format: r => pct(r.ofPrevious) },
    { label: 'In the first session', key: 'firstSession', num: true, sort: false, format: r => r.players === null ? '–' : n(r.firstSession) },
    { label: 'Median time from first start', key: 'medianSeconds', num: true, sort: false, format: r => r.players === null ? '–' : duration(r.medianSeconds) }
  ], rows));
  $('funnel-table').dataset.newPlayers = String(f.newPlayers);
}

function ciBar(value, interval, scale) {
  const box = el('div', { class: 'ci' });
  if (!interval || value === null) return box;
  const pos = v => (50 + 50 * Math.max(-1, Math.min(1, v / scale))).toFixed(1) + '%';
  const cls = interval[0] > 0 ? 'good' : interval[1] < 0 ? 'bad' : '';
  if (cls) box.classList.add(cls);
  box.append(el('span', { class: 'span', style: 'left:' + pos(interval[0]) + ';width:calc(' + pos(interval[1]) + ' - ' + pos(interval[0]) + ')' }),
    el('span', { class: 'dot', style: 'left:' + pos(value) }));
  return box;
}

function verdict(interval) {
  if (!interval) return el('span', { class: 'pill grey', text: 'too few players' });
  if (interval[0] > 0) return el('span', { class: 'pill good', text: 'higher' });
  if (interval[1] < 0) return el('span', { class: 'pill bad', text: 'lower' });
  return el('span', { class: 'pill grey', text: 'may be noise' });
}

function showBuckets(b) {
  $('buckets-note').textContent = b.from === b.to ? b.from : b.from + ' to ' + b.to;
  const box = $('bucket-tests');
  box.replaceChildren();
  if (!b.tests.length) { box.append(el('p', { class: 'muted', text: 'The served game data has no bucket tests, and nobody joined one in these days.' })); return; }
  for (const t of b.tests) {
    const card = el('div', { class: 'test' });
    const joined = t.buckets.reduce((s, x) => s + x.joined, 0);
    card.append(el('div', { class: 'test-head' }, el('h3', { text: 'Test ' + t.id }),
      t.phase ? el('span', { class: 'pill', text: t.phase }) : null,
      t.inGameData ? null : el('span', { class: 'pill grey', text: 'not in the served game data' }),
      el('span', { class: 'muted', text: n(joined) + ' players joined' + (t.control !== null ? ' · control: bucket ' + t.control : '') })));
    const grid = el('div', { class: 'test-grid' });
    const left = el('div');
    card.append(el('div', { class: 'table-wrap' }, table([
      { label: 'Bucket', key: 'id', num: true, format: r => String(r.id) },
      { label: 'Weight', key: 'weight', num: true, phone: false, format: r => r.weight === null ? '–' : n(r.weight) },
      { label: 'Joined', key: 'joined', num: true, format: r => n(r.joined) },
      { label: 'Back next day (D1)', key: 'd1', num: true, format: r => r.d1 === null ? '–' : pct(r.d1) + ' of ' + n(r.d1Eligible) },
      { label: 'Median best level, first session', key: 'medianBestLevel', num: true, format: r => r.medianBestLevel === null ? '–' : decimal.format(r.medianBestLevel) },
      { label: 'Reached the shop', key: 'shopShare', num: true, format: r => r.shopShare === null ? '–' : pct(r.shopShare) + ' (' + n(r.reachedShop) + ')' },
      { label: 'Ads watched per player', key: 'adsPerPlayer', num: true, format: r => r.adsPerPlayer === null ? '–' : decimal2.format(r.adsPerPlayer) }
    ], t.buckets, { empty: 'The test has no buckets.' })));
    const diffs = [];
    for (const x of t.buckets) {
      if (!x.vsControl) continue;
      diffs.push({ bucket: x.id, metric: 'Reached the shop', value: x.vsControl.shopShare.value, interval: x.vsControl.shopShare.interval, text: points, scale: 0.25 });
      diffs.push({ bucket: x.id, metric: 'Median best level', value: x.vsControl.medianBestLevel.value, interval: x.vsControl.medianBestLevel.interval, text: signed, scale: 4 });
      diffs.push({ bucket: x.id, metric: 'Back next day (D1)', value: x.vsControl.d1.value, interval: x.vsControl.d1.interval, text: points, scale: 0.25 });
    }
    if (diffs.length) {
      left.append(el('h3', { text: 'Difference to bucket ' + t.control }));
      left.append(el('div', { class: 'table-wrap' }, table([
        { label: 'Bucket', key: 'bucket', num: true, format: r => String(r.bucket) },
        { label: 'Figure', key: 'metric', format: r => r.metric, cls: () => 'nowrap' },
        { label: 'Difference', key: 'value', num: true, format: r => r.text(r.value) },
        { label: '95 % interval', key: 'interval', num: true, sort: false, format: r => r.interval ? r.text(r.interval[0]) + ' to ' + r.text(r.interval[1]) : '–' },
        { label: '', key: 'bar', sort: false, format: r => ciBar(r.value, r.interval, r.scale) },
        { label: 'Reading', key: 'verdict', sort: false, format: r => verdict(r.interval) }
      ], diffs)));
    }
    const right = el('figure');
    const chartId = 'chart-test-' + t.id;
    right.append(el('figcaption', { text: 'Share of players whose first session reached each level' }), el('div', { class: 'chart', id: chartId, dataset: { chart: '' } }));
    grid.append(left, right);
    card.append(grid);
    box.append(card);
    // Survival by level: the share of a bucket's players whose best level was at least L.
    const maxLevel = Math.max(1, ...t.buckets.flatMap(x => x.bestLevels.map(([l]) => l)));
    const series = [];
    for (let l = 1; l <= maxLevel; ++l) {
      series.push([l, ...t.buckets.map(x => {
        if (!x.joined) return null;
        const atLeast = x.bestLevels.filter(([lv]) => lv >= l).reduce((s, [, c]) => s + c, 0);
        return atLeast / x.joined;
      })]);
    }
    chart(chartId, joined ? series : [], { labels: ['Level', ...t.buckets.map(x => 'Bucket ' + x.id)], includeZero: true, stepPlot: true,
      valueRange: [0, 1.02], emptyText: 'Nobody joined in these days',
      axes: { y: { axisLabelFormatter: v => Math.round(v * 100) + '%', valueFormatter: v => pct(v) },
        x: { valueFormatter: v => 'level ' + v + ' or above', axisLabelFormatter: v => Number.isInteger(v) ? String(v) : '' } } });
  }
}

function showErrors(e) {
  $('errors-note').textContent = n(e.total) + ' reports, ' + n(e.conditions) + ' conditions';
  $('errors-caption').textContent = 'Error reports per ' + (e.seriesWidth === 3600 ? 'hour' : 'day');
  chart('chart-errors', e.total ? e.series.map(([t, c]) => [new Date(t * 1000), c]) : [],
    { labels: ['Time', 'Reports'], plotter: barPlotter, colors: ['#d64545'], includeZero: true,
      emptyText: 'No error reports in these days', axes: { x: timeAxis() } });
  $('errors-table').replaceChildren(table([
    { label: 'Condition', key: 'condition', format: r => {
      const d = el('div', { class: 'cond', text: r.condition });
      if (r.example) {
        const det = el('details', null, el('summary', { text: 'newest example' }));
        det.append(el('pre', { text: [
          (r.example.type || 'Error') + ' at ' + when(r.example.at) + ' UTC',
          'player ' + (r.example.userId || '–') + (r.example.version ? ' · app ' + r.example.version : '') + (r.example.game ? ' · ' + r.example.game : ''),
          '', r.example.stackTrace || '(no stack trace)'].join('\n') }));
        d.append(det);
      }
      return d; } },
    { label: 'Reports', key: 'count', num: true, format: r => n(r.count) },
    { label: 'Players', key: 'players', num: true, format: r => n(r.players) },
    { label: 'First seen', key: 'firstSeen', num: true, phone: false, format: r => when(r.firstSeen) },
    { label: 'Last seen', key: 'lastSeen', num: true, format: r => when(r.lastSeen) }
  ], e.byCondition, { empty: 'No error reports in these days.' }));
}

function showAds(a) {
  $('ads-note').textContent = n(a.closed) + ' closed ads, ' + pct(a.closed ? a.paid / a.closed : null) + ' paid';
  $('ads-table').replaceChildren(table([
    { label: 'Placement', key: 'placement', format: r => r.placement === null ? '–' : r.placement, sort: r => Number(r.placement) },
    { label: 'Type', key: 'type', format: r => r.type === null ? '–' : r.type },
    { label: 'Closed', key: 'closed', num: true, format: r => n(r.closed) },
    { label: 'Paid', key: 'paid', num: true, format: r => n(r.paid) },
    { label: 'Share that paid', key: 'share', num: true, format: r => {
      const d = el('div', null, pct(r.share)); if (r.share !== null) d.append(bar(r.share)); return d; } },
    { label: '95 % interval', key: 'interval', num: true, sort: false, format: r => r.interval ? pct(r.interval[0]) + ' to ' + pct(r.interval[1]) : '–' }
  ], a.byPlacement, { empty: 'No ads were closed in these days.' }));
}

async function lookUp(uid) {
  const box = $('player-result');
  box.replaceChildren(el('p', { class: 'muted', text: 'Looking up…' }));
  let p;
  try { p = await api('player', { id: uid }); } catch (e) { return failed(e, box); }
  box.replaceChildren();
  if (!p.found) { box.append(el('p', { class: 'muted', text: 'No events from a player with this UID.' })); return; }
  const joins = p.bucketJoins.map(j => 'test ' + j.test + ' · bucket ' + j.bucket).join(', ');
  box.append(el('div', { class: 'facts' },
    el('div', null, el('b', { text: n(p.sessions.length) }), 'sessions'),
    el('div', null, el('b', { text: n(p.bestLevel) }), 'best level'),
    el('div', null, el('b', { text: joins || 'none' }), 'bucket'),
    p.device ? el('div', null, el('b', { text: p.device.model || '–' }), (p.device.os || '') + ' · app ' + p.device.version) : null));
  const grid = el('div', { class: 'player-grid' });
  const fig = el('figure', null, el('figcaption', { text: 'Best level over time (device clock)' }), el('div', { class: 'chart', id: 'chart-player', dataset: { chart: '' } }));
  const sessions = el('div', { class: 'table-wrap' }, table([
    { label: 'Session', key: 'session', num: true, format: r => r.session === null ? '–' : String(r.session) },
    { label: 'Started', key: 'start', num: true, format: r => when(r.start) },
    { label: 'Length', key: 'length', num: true, sort: r => r.last - r.start, format: r => duration(r.last - r.start) + (r.ended ? '' : ' (no end)') },
    { label: 'Events', key: 'events', num: true, format: r => n(r.events) }
  ], p.sessions));
  grid.append(fig, sessions);
  box.append(grid);
  const levels = p.bestLevelOverTime.map(([t, l]) => [new Date(t * 1000), l]);
  chart('chart-player', levels, { labels: ['Time', 'Best level'], stepPlot: true, fillGraph: true, fillAlpha: 0.15, includeZero: true,
    emptyText: 'No level reached yet', axes: { x: timeAxis(), y: { axisLabelFormatter: v => Number.isInteger(v) ? String(v) : '' } } });
  box.append(el('h3', { style: 'margin-top:14px', text: 'Last events' }), el('div', { class: 'table-wrap' }, table([
    { label: 'Time', key: 'at', num: true, format: r => when(r.at) },
    { label: 'Event', key: 'name', format: r => r.name },
    { label: 'Session', key: 'session', num: true, format: r => r.session === null ? '–' : String(r.session) },
    { label: 'Fields', key: 'fields', sort: false, format: r => el('span', { class: 'cond', text: r.fields || '' }) }
  ], p.lastEvents)));
  box.append(el('h3', { style: 'margin-top:14px', text: 'Last errors' }), el('div', { class: 'table-wrap' }, table([
    { label: 'Time', key: 'at', num: true, format: r => when(r.at) },
    { label: 'Condition', key: 'condition', format: r => {
      const d = el('div', { class: 'cond', text: r.condition });
      if (r.stackTrace) d.append(el('details', null, el('summary', { text: 'stack trace' }), el('pre', { text: r.stackTrace })));
      return d; } },
    { label: 'Type', key: 'type', format: r => r.type || '–' }
  ], p.lastErrors, { empty: 'No errors from this player.' })));
}

// ---- start ----

function failed(e, box) {
  if (e instanceof SignedOut) { signOut('The token was not accepted.'); return; }
  if (box) box.replaceChildren(el('p', { class: 'error', text: 'Could not load: ' + e.message }));
}

async function loadAll() {
  document.body.dataset.loaded = '';
  const range = rangeParams();
  const jobs = [
    ['overview', null, showOverview, 'tiles'],
    ['funnel', range, showFunnel, 'funnel-table'],
    ['buckets', range, showBuckets, 'bucket-tests'],
    ['errors', range, showErrors, 'errors-table'],
    ['ads', range, showAds, 'ads-table']
  ];
  $('app').classList.add('loading');
  await Promise.all(jobs.map(async ([section, params, show, box]) => {
    try { show(await api(section, params)); } catch (e) { failed(e, $(box)); }
  }));
  $('app').classList.remove('loading');
  $('updated').textContent = 'Updated ' + when(Date.now() / 1000) + ' UTC.';
  document.body.dataset.loaded = 'yes';
}

function setRange(days) {
  const today = new Date();
  const from = new Date(today.getTime() - (days - 1) * DAY * 1000);
  $('to').value = today.toISOString().slice(0, 10);
  $('from').value = from.toISOString().slice(0, 10);
  document.querySelectorAll('.presets button').forEach(b => b.classList.toggle('on', Number(b.dataset.days) === days));
}

function signOut(message) {
  token = '';
  sessionStorage.removeItem(TOKEN_KEY);
  $('app').hidden = true;
  $('signin').hidden = false;
  const err = $('signin-error');
  err.hidden = !message;
  err.textContent = message || '';
}

function signIn(t) {
  token = t;
  sessionStorage.setItem(TOKEN_KEY, t);
  $('signin').hidden = true;
  $('app').hidden = false;
  loadAll();
}

document.addEventListener('DOMContentLoaded', () => {
  setRange(7);
  // A token may come in the address's fragment, which never reaches a server; it is moved
  // into this tab's storage and taken out of the address at once.
  const m = /(?:^#|&)token=([^&]+)/.exec(location.hash);
  if (m) {
    sessionStorage.setItem(TOKEN_KEY, decodeURIComponent(m[1]));
    history.replaceState(null, '', location.pathname);
  }
  $('range').addEventListener('submit', ev => { ev.preventDefault(); loadAll(); });
  document.querySelectorAll('.presets button').forEach(b => b.addEventListener('click', () => { setRange(Number(b.dataset.days)); loadAll(); }));
  $('signout').addEventListener('click', () => signOut(''));
  $('signin-form').addEventListener('submit', ev => { ev.preventDefault(); signIn($('token').value.trim()); });
  $('lookup').addEventListener('submit', ev => { ev.preventDefault(); const uid = $('uid').value.trim(); if (uid) lookUp(uid); });
  const saved = sessionStorage.getItem(TOKEN_KEY);
  if (saved) signIn(saved); else signOut('');
});
