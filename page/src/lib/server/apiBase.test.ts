import { beforeEach, describe, expect, it } from "vitest";
import {
  API_BASE_KEY,
  getApiBase,
  getServerAddress,
  saveServerAddress,
  setApiBase,
} from "./apiBase";
import { HOST_HISTORY_KEY, readHistory } from "./history";

beforeEach(() => localStorage.clear());

describe("API base", () => {
  it.each([
    [null, "http://127.0.0.1:8090/api/v1"],
    ["", "http://127.0.0.1:8090/api/v1"],
    ["http://10.0.0.5:8090/api/v1", "http://10.0.0.5:8090/api/v1"],
  ])("stored %j reads as %s", (stored, expected) => {
    if (stored !== null) localStorage.setItem(API_BASE_KEY, stored);
    expect(getApiBase()).toBe(expected);
  });

  it.each([
    ["  http://10.0.0.5:8090/  ", "http://10.0.0.5:8090/api/v1"],
    ["http://10.0.0.5:8090/api/v1/", "http://10.0.0.5:8090/api/v1"],
    ["http://10.0.0.5:8090/api/v1", "http://10.0.0.5:8090/api/v1"],
    ["https://kb.example///", "https://kb.example/api/v1"],
    ["http://h/prefix", "http://h/prefix/api/v1"],
  ])("setApiBase(%j) stores %s", (typed, stored) => {
    setApiBase(typed);
    expect(localStorage.getItem(API_BASE_KEY)).toBe(stored);
    expect(getServerAddress()).toBe(stored.slice(0, -"/api/v1".length));
  });

  it("shows the default address without the suffix", () => {
    expect(getServerAddress()).toBe("http://127.0.0.1:8090");
  });
});

describe("saving the address from the settings dialog", () => {
  it.each([
    ["   ", "请输入中间件服务地址"],
    ["10.0.0.5:8090", "地址需以 http:// 或 https:// 开头"],
    ["ftp://10.0.0.5", "地址需以 http:// 或 https:// 开头"],
  ])("refuses %j with %s and stores nothing", (typed, error) => {
    expect(saveServerAddress(typed)).toBe(error);
    expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
    expect(readHistory(HOST_HISTORY_KEY)).toEqual([]);
  });

  it.each([
    [
      " HTTP://10.0.0.5:8090 ",
      "HTTP://10.0.0.5:8090/api/v1",
      "HTTP://10.0.0.5:8090",
    ],
    [
      "https://kb.example/api/v1/",
      "https://kb.example/api/v1",
      "https://kb.example",
    ],
  ])("stores %j as the base and remembers it", (typed, base, remembered) => {
    expect(saveServerAddress(typed)).toBeNull();
    expect(getApiBase()).toBe(base);
    expect(readHistory(HOST_HISTORY_KEY)).toEqual([remembered]);
  });
});
