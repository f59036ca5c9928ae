-- Shapes that once gave wrong rows, crashed or failed inside the engine,
-- over the small fixture collections t1, t2, t3 and tab0 (diffharness/fixtures.py).

-- ---------------------------------------------------------------- scalar sub-query under a conditional

-- @name: reg_coalesce_of_scalar_subquery
SELECT COALESCE((SELECT MIN(a) FROM t2), 7);

-- @name: reg_nullif_of_scalar_subquery
SELECT NULLIF((SELECT COUNT(*) FROM t2), 0);

-- @name: reg_scalar_subquery_in_list
SELECT COUNT(*) FROM t3 WHERE (SELECT MIN(g) FROM t3) IN (3, 0);

-- @name: reg_simple_case_of_scalar_subquery
SELECT CASE (SELECT MIN(g) FROM t3) WHEN 0 THEN 'zero' ELSE 'other' END;

-- @name: reg_coalesce_of_correlated_subquery
SELECT x.g, COALESCE((SELECT MIN(y.c) FROM t1 y WHERE y.b = x.g), '-') FROM t3 x;

-- ---------------------------------------------------------------- grouped conditionals

-- @name: reg_grouped_coalesce_repeating_a_key
SELECT COALESCE(col2, col2 + 1) FROM tab0 GROUP BY col2;

-- @name: reg_nullif_of_negated_count
SELECT NULLIF(- COUNT(*), 5) FROM t2;

-- @name: reg_coalesce_of_case_over_max
SELECT COALESCE(CASE WHEN 6 > MAX(a) THEN 'a' END, 'abc') FROM t2;

-- @name: reg_grouped_nullif_of_equal_negations
SELECT NULLIF(- col2, - col2) FROM tab0 GROUP BY col2;

-- @name: reg_grouped_simple_case_on_its_key
SELECT CASE col1 WHEN col1 THEN NULL WHEN col1 THEN 37 END FROM tab0 GROUP BY col1;

-- @name: reg_grouped_simple_case_two_keys
SELECT CASE col2 WHEN col2 THEN col0 ELSE NULL END FROM tab0 GROUP BY col0, col2;

-- ---------------------------------------------------------------- WHERE repeating an outer join's ON

-- @name: reg_where_repeats_left_join_on_then_cross_join
SELECT y.c, z.g FROM t3 x LEFT JOIN t1 y ON y.b = x.g CROSS JOIN t3 z WHERE y.b = x.g;

-- @name: reg_where_repeats_left_join_on
SELECT x.g, y.c FROM t3 x LEFT JOIN t1 y ON y.b = x.g WHERE y.b = x.g;

-- @name: reg_where_repeats_right_join_on_then_join
SELECT x.g, y.c, z.g FROM t3 x RIGHT JOIN t1 y ON y.b = x.g JOIN t3 z ON z.g = 1 WHERE y.b = x.g;

-- ---------------------------------------------------------------- negating unsigned-typed values

-- @name: reg_negate_unsigned_functions
SELECT - ABS(6), - COALESCE(6, 4), - MIN(65), - SUM(27);

-- @name: reg_negate_mod_escape
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT - (7 % 2)
SELECT - {fn MOD(7, 2)};

-- @name: reg_negate_counts
SELECT - COUNT(a), - COUNT(*), NULLIF(- COUNT(65), 5) FROM t2;

-- @name: reg_negate_null
SELECT - NULL, - NULL + 1;

-- ---------------------------------------------------------------- CAST of a fractional exact value

-- @name: reg_cast_fraction_to_integer
SELECT CAST(2.25 AS INTEGER), 2.25 - CAST(-1.5 AS INTEGER), CAST(-2.75 AS INTEGER);

-- @name: reg_simple_case_on_cast_to_integer
SELECT CASE CAST(0.5 AS INTEGER) WHEN 2 THEN 'no' ELSE 'yes!' END;

-- @name: reg_cast_column_fraction_to_integer
SELECT a, CAST(e * 1.5 AS INTEGER), CAST(a / 4.0 AS INTEGER) FROM t2;

-- @name: reg_cast_to_fewer_decimal_digits
-- @departure: SQLite keeps every digit of a NUMERIC value; the target's scale cuts 2.25 to 2.2
-- @row: Decimal('2.2'), Decimal('15.5')
SELECT CAST(2.25 AS DECIMAL(5, 1)), CAST(10 * 1.55 AS DECIMAL(5, 1));

-- ---------------------------------------------------------------- simple CASE WHEN CAST(NULL ...)

-- @name: reg_simple_case_when_cast_null
SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) END FROM t2;

-- @name: reg_simple_case_when_cast_null_then_another_when
SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) WHEN 3 THEN 4 END, CASE 20 WHEN CAST(NULL AS BIGINT) THEN 1 WHEN 20 THEN 4 END;

-- The engine tests a NULL WHEN value with IS NULL, so a NULL operand
-- matches it; SQL compares with =, which is never true for NULL.
-- @name: reg_simple_case_null_operand_when_cast_null
-- @departure: a NULL operand matches WHEN NULL here (IS NULL); SQLite compares with =
-- @row: 10, 't'
-- @row: None, 'n'
SELECT e, CASE e WHEN CAST(NULL AS INTEGER) THEN 'n' WHEN 10 THEN 't' ELSE 'o' END FROM t2;

-- ---------------------------------------------------------------- the empty string through stored rows

-- @name: reg_distinct_empty_string
SELECT DISTINCT '' FROM t2;

-- @name: reg_union_empty_string
SELECT '' FROM t2 UNION SELECT '' FROM t3;

-- @name: reg_top_n_empty_string
SELECT '', a FROM t2 ORDER BY 2 LIMIT 1;

-- @name: reg_grouped_empty_string
SELECT x, COUNT(*) FROM (SELECT '' AS x FROM t2) d GROUP BY x;

-- @name: reg_distinct_empty_substring
SELECT DISTINCT SUBSTRING(f, 3, 1) FROM t2;

-- ---------------------------------------------------------------- COUNT(*) where no aggregate may stand

-- @name: reg_count_star_in_where
-- @error: 42000
SELECT a FROM t2 WHERE COUNT(*) > 1;

-- @name: reg_count_star_in_on
-- @error: 42000
SELECT x.a FROM t2 x JOIN t2 y ON COUNT(*) > 0;

-- @name: reg_count_star_in_where_sub_query
SELECT a FROM t2 WHERE a IN (SELECT COUNT(*) + 2 FROM t3);

-- @name: reg_count_star_in_having_of_correlated_exists
-- @departure: SQLite refuses HAVING without GROUP BY; the standard makes the table one group
-- @row: 1
SELECT a FROM t2 x WHERE EXISTS (SELECT 1 FROM t3 HAVING COUNT(*) > x.a);

-- ---------------------------------------------------------------- a parameter beside a small literal

-- @name: reg_parameter_plus_small_literal
-- @params: [100000]
SELECT ? + 1;

-- @name: reg_small_literal_around_parameters
-- @params: [2147483647, 371138]
SELECT 1 + ?, ? - 10;

-- @name: reg_parameters_in_between_bounds
-- @params: [371138, 371138]
SELECT g FROM t3 WHERE g + 371137 BETWEEN ? - 10 AND ? + 10;

-- ---------------------------------------------------------------- long AND and OR chains

-- A flat chain of a connective is no nesting: it runs (SQLite's trees stop at
-- 1000 levels, so it reads the IN list the chain spells out).
-- @name: reg_long_or_chain
-- @departure: SQLite refuses expression trees deeper than 1000 levels
-- @sqlite: SELECT g FROM t3 WHERE g IN (-600, -599, -598, -597, -596, -595, -594, -593, -592, -591, -590, -589, -588, -587, -586, -585, -584, -583, -582, -581, -580, -579, -578, -577, -576, -575, -574, -573, -572, -571, -570, -569, -568, -567, -566, -565, -564, -563, -562, -561, -560, -559, -558, -557, -556, -555, -554, -553, -552, -551, -550, -549, -548, -547, -546, -545, -544, -543, -542, -541, -540, -539, -538, -537, -536, -535, -534, -533, -532, -531, -530, -529, -528, -527, -526, -525, -524, -523, -522, -521, -520, -519, -518, -517, -516, -515, -514, -513, -512, -511, -510, -509, -508, -507, -506, -505, -504, -503, -502, -501, -500, -499, -498, -497, -496, -495, -494, -493, -492, -491, -490, -489, -488, -487, -486, -485, -484, -483, -482, -481, -480, -479, -478, -477, -476, -475, -474, -473, -472, -471, -470, -469, -468, -467, -466, -465, -464, -463, -462, -461, -460, -459, -458, -457, -456, -455, -454, -453, -452, -451, -450, -449, -448, -447, -446, -445, -444, -443, -442, -441, -440, -439, -438, -437, -436, -435, -434, -433, -432, -431, -430, -429, -428, -427, -426, -425, -424, -423, -422, -421, -420, -419, -418, -417, -416, -415, -414, -413, -412, -411, -410, -409, -408, -407, -406, -405, -404, -403, -402, -401, -400, -399, -398, -397, -396, -395, -394, -393, -392, -391, -390, -389, -388, -387, -386, -385, -384, -383, -382, -381, -380, -379, -378, -377, -376, -375, -374, -373, -372, -371, -370, -369, -368, -367, -366, -365, -364, -363, -362, -361, -360, -359, -358, -357, -356, -355, -354, -353, -352, -351, -350, -349, -348, -347, -346, -345, -344, -343, -342, -341, -340, -339, -338, -337, -336, -335, -334, -333, -332, -331, -330, -329, -328, -327, -326, -325, -324, -323, -322, -321, -320, -319, -318, -317, -316, -315, -314, -313, -312, -311, -310, -309, -308, -307, -306, -305, -304, -303, -302, -301, -300, -299, -298, -297, -296, -295, -294, -293, -292, -291, -290, -289, -288, -287, -286, -285, -284, -283, -282, -281, -280, -279, -278, -277, -276, -275, -274, -273, -272, -271, -270, -269, -268, -267, -266, -265, -264, -263, -262, -261, -260, -259, -258, -257, -256, -255, -254, -253, -252, -251, -250, -249, -248, -247, -246, -245, -244, -243, -242, -241, -240, -239, -238, -237, -236, -235, -234, -233, -232, -231, -230, -229, -228, -227, -226, -225, -224, -223, -222, -221, -220, -219, -218, -217, -216, -215, -214, -213, -212, -211, -210, -209, -208, -207, -206, -205, -204, -203, -202, -201, -200, -199, -198, -197, -196, -195, -194, -193, -192, -191, -190, -189, -188, -187, -186, -185, -184, -183, -182, -181, -180, -179, -178, -177, -176, -175, -174, -173, -172, -171, -170, -169, -168, -167, -166, -165, -164, -163, -162, -161, -160, -159, -158, -157, -156, -155, -154, -153, -152, -151, -150, -149, -148, -147, -146, -145, -144, -143, -142, -141, -140, -139, -138, -137, -136, -135, -134, -133, -132, -131, -130, -129, -128, -127, -126, -125, -124, -123, -122, -121, -120, -119, -118, -117, -116, -115, -114, -113, -112, -111, -110, -109, -108, -107, -106, -105, -104, -103, -102, -101, -100, -99, -98, -97, -96, -95, -94, -93, -92, -91, -90, -89, -88, -87, -86, -85, -84, -83, -82, -81, -80, -79, -78, -77, -76, -75, -74, -73, -72, -71, -70, -69, -68, -67, -66, -65, -64, -63, -62, -61, -60, -59, -58, -57, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37, -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564, 565, 566, 567, 568, 569, 570, 571, 572, 573, 574, 575, 576, 577, 578, 579, 580, 581, 582, 583, 584, 585, 586, 587, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597, 598, 599)
SELECT g FROM t3 WHERE g = -600 OR g = -599 OR g = -598 OR g = -597 OR g = -596 OR g = -595 OR g = -594 OR g = -593 OR g = -592 OR g = -591 OR g = -590 OR g = -589 OR g = -588 OR g = -587 OR g = -586 OR g = -585 OR g = -584 OR g = -583 OR g = -582 OR g = -581 OR g = -580 OR g = -579 OR g = -578 OR g = -577 OR g = -576 OR g = -575 OR g = -574 OR g = -573 OR g = -572 OR g = -571 OR g = -570 OR g = -569 OR g = -568 OR g = -567 OR g = -566 OR g = -565 OR g = -564 OR g = -563 OR g = -562 OR g = -561 OR g = -560 OR g = -559 OR g = -558 OR g = -557 OR g = -556 OR g = -555 OR g = -554 OR g = -553 OR g = -552 OR g = -551 OR g = -550 OR g = -549 OR g = -548 OR g = -547 OR g = -546 OR g = -545 OR g = -544 OR g = -543 OR g = -542 OR g = -541 OR g = -540 OR g = -539 OR g = -538 OR g = -537 OR g = -536 OR g = -535 OR g = -534 OR g = -533 OR g = -532 OR g = -531 OR g = -530 OR g = -529 OR g = -528 OR g = -527 OR g = -526 OR g = -525 OR g = -524 OR g = -523 OR g = -522 OR g = -521 OR g = -520 OR g = -519 OR g = -518 OR g = -517 OR g = -516 OR g = -515 OR g = -514 OR g = -513 OR g = -512 OR g = -511 OR g = -510 OR g = -509 OR g = -508 OR g = -507 OR g = -506 OR g = -505 OR g = -504 OR g = -503 OR g = -502 OR g = -501 OR g = -500 OR g = -499 OR g = -498 OR g = -497 OR g = -496 OR g = -495 OR g = -494 OR g = -493 OR g = -492 OR g = -491 OR g = -490 OR g = -489 OR g = -488 OR g = -487 OR g = -486 OR g = -485 OR g = -484 OR g = -483 OR g = -482 OR g = -481 OR g = -480 OR g = -479 OR g = -478 OR g = -477 OR g = -476 OR g = -475 OR g = -474 OR g = -473 OR g = -472 OR g = -471 OR g = -470 OR g = -469 OR g = -468 OR g = -467 OR g = -466 OR g = -465 OR g = -464 OR g = -463 OR g = -462 OR g = -461 OR g = -460 OR g = -459 OR g = -458 OR g = -457 OR g = -456 OR g = -455 OR g = -454 OR g = -453 OR g = -452 OR g = -451 OR g = -450 OR g = -449 OR g = -448 OR g = -447 OR g = -446 OR g = -445 OR g = -444 OR g = -443 OR g = -442 OR g = -441 OR g = -440 OR g = -439 OR g = -438 OR g = -437 OR g = -436 OR g = -435 OR g = -434 OR g = -433 OR g = -432 OR g = -431 OR g = -430 OR g = -429 OR g = -428 OR g = -427 OR g = -426 OR g = -425 OR g = -424 OR g = -423 OR g = -422 OR g = -421 OR g = -420 OR g = -419 OR g = -418 OR g = -417 OR g = -416 OR g = -415 OR g = -414 OR g = -413 OR g = -412 OR g = -411 OR g = -410 OR g = -409 OR g = -408 OR g = -407 OR g = -406 OR g = -405 OR g = -404 OR g = -403 OR g = -402 OR g = -401 OR g = -400 OR g = -399 OR g = -398 OR g = -397 OR g = -396 OR g = -395 OR g = -394 OR g = -393 OR g = -392 OR g = -391 OR g = -390 OR g = -389 OR g = -388 OR g = -387 OR g = -386 OR g = -385 OR g = -384 OR g = -383 OR g = -382 OR g = -381 OR g = -380 OR g = -379 OR g = -378 OR g = -377 OR g = -376 OR g = -375 OR g = -374 OR g = -373 OR g = -372 OR g = -371 OR g = -370 OR g = -369 OR g = -368 OR g = -367 OR g = -366 OR g = -365 OR g = -364 OR g = -363 OR g = -362 OR g = -361 OR g = -360 OR g = -359 OR g = -358 OR g = -357 OR g = -356 OR g = -355 OR g = -354 OR g = -353 OR g = -352 OR g = -351 OR g = -350 OR g = -349 OR g = -348 OR g = -347 OR g = -346 OR g = -345 OR g = -344 OR g = -343 OR g = -342 OR g = -341 OR g = -340 OR g = -339 OR g = -338 OR g = -337 OR g = -336 OR g = -335 OR g = -334 OR g = -333 OR g = -332 OR g = -331 OR g = -330 OR g = -329 OR g = -328 OR g = -327 OR g = -326 OR g = -325 OR g = -324 OR g = -323 OR g = -322 OR g = -321 OR g = -320 OR g = -319 OR g = -318 OR g = -317 OR g = -316 OR g = -315 OR g = -314 OR g = -313 OR g = -312 OR g = -311 OR g = -310 OR g = -309 OR g = -308 OR g = -307 OR g = -306 OR g = -305 OR g = -304 OR g = -303 OR g = -302 OR g = -301 OR g = -300 OR g = -299 OR g = -298 OR g = -297 OR g = -296 OR g = -295 OR g = -294 OR g = -293 OR g = -292 OR g = -291 OR g = -290 OR g = -289 OR g = -288 OR g = -287 OR g = -286 OR g = -285 OR g = -284 OR g = -283 OR g = -282 OR g = -281 OR g = -280 OR g = -279 OR g = -278 OR g = -277 OR g = -276 OR g = -275 OR g = -274 OR g = -273 OR g = -272 OR g = -271 OR g = -270 OR g = -269 OR g = -268 OR g = -267 OR g = -266 OR g = -265 OR g = -264 OR g = -263 OR g = -262 OR g = -261 OR g = -260 OR g = -259 OR g = -258 OR g = -257 OR g = -256 OR g = -255 OR g = -254 OR g = -253 OR g = -252 OR g = -251 OR g = -250 OR g = -249 OR g = -248 OR g = -247 OR g = -246 OR g = -245 OR g = -244 OR g = -243 OR g = -242 OR g = -241 OR g = -240 OR g = -239 OR g = -238 OR g = -237 OR g = -236 OR g = -235 OR g = -234 OR g = -233 OR g = -232 OR g = -231 OR g = -230 OR g = -229 OR g = -228 OR g = -227 OR g = -226 OR g = -225 OR g = -224 OR g = -223 OR g = -222 OR g = -221 OR g = -220 OR g = -219 OR g = -218 OR g = -217 OR g = -216 OR g = -215 OR g = -214 OR g = -213 OR g = -212 OR g = -211 OR g = -210 OR g = -209 OR g = -208 OR g = -207 OR g = -206 OR g = -205 OR g = -204 OR g = -203 OR g = -202 OR g = -201 OR g = -200 OR g = -199 OR g = -198 OR g = -197 OR g = -196 OR g = -195 OR g = -194 OR g = -193 OR g = -192 OR g = -191 OR g = -190 OR g = -189 OR g = -188 OR g = -187 OR g = -186 OR g = -185 OR g = -184 OR g = -183 OR g = -182 OR g = -181 OR g = -180 OR g = -179 OR g = -178 OR g = -177 OR g = -176 OR g = -175 OR g = -174 OR g = -173 OR g = -172 OR g = -171 OR g = -170 OR g = -169 OR g = -168 OR g = -167 OR g = -166 OR g = -165 OR g = -164 OR g = -163 OR g = -162 OR g = -161 OR g = -160 OR g = -159 OR g = -158 OR g = -157 OR g = -156 OR g = -155 OR g = -154 OR g = -153 OR g = -152 OR g = -151 OR g = -150 OR g = -149 OR g = -148 OR g = -147 OR g = -146 OR g = -145 OR g = -144 OR g = -143 OR g = -142 OR g = -141 OR g = -140 OR g = -139 OR g = -138 OR g = -137 OR g = -136 OR g = -135 OR g = -134 OR g = -133 OR g = -132 OR g = -131 OR g = -130 OR g = -129 OR g = -128 OR g = -127 OR g = -126 OR g = -125 OR g = -124 OR g = -123 OR g = -122 OR g = -121 OR g = -120 OR g = -119 OR g = -118 OR g = -117 OR g = -116 OR g = -115 OR g = -114 OR g = -113 OR g = -112 OR g = -111 OR g = -110 OR g = -109 OR g = -108 OR g = -107 OR g = -106 OR g = -105 OR g = -104 OR g = -103 OR g = -102 OR g = -101 OR g = -100 OR g = -99 OR g = -98 OR g = -97 OR g = -96 OR g = -95 OR g = -94 OR g = -93 OR g = -92 OR g = -91 OR g = -90 OR g = -89 OR g = -88 OR g = -87 OR g = -86 OR g = -85 OR g = -84 OR g = -83 OR g = -82 OR g = -81 OR g = -80 OR g = -79 OR g = -78 OR g = -77 OR g = -76 OR g = -75 OR g = -74 OR g = -73 OR g = -72 OR g = -71 OR g = -70 OR g = -69 OR g = -68 OR g = -67 OR g = -66 OR g = -65 OR g = -64 OR g = -63 OR g = -62 OR g = -61 OR g = -60 OR g = -59 OR g = -58 OR g = -57 OR g = -56 OR g = -55 OR g = -54 OR g = -53 OR g = -52 OR g = -51 OR g = -50 OR g = -49 OR g = -48 OR g = -47 OR g = -46 OR g = -45 OR g = -44 OR g = -43 OR g = -42 OR g = -41 OR g = -40 OR g = -39 OR g = -38 OR g = -37 OR g = -36 OR g = -35 OR g = -34 OR g = -33 OR g = -32 OR g = -31 OR g = -30 OR g = -29 OR g = -28 OR g = -27 OR g = -26 OR g = -25 OR g = -24 OR g = -23 OR g = -22 OR g = -21 OR g = -20 OR g = -19 OR g = -18 OR g = -17 OR g = -16 OR g = -15 OR g = -14 OR g = -13 OR g = -12 OR g = -11 OR g = -10 OR g = -9 OR g = -8 OR g = -7 OR g = -6 OR g = -5 OR g = -4 OR g = -3 OR g = -2 OR g = -1 OR g = 0 OR g = 1 OR g = 2 OR g = 3 OR g = 4 OR g = 5 OR g = 6 OR g = 7 OR g = 8 OR g = 9 OR g = 10 OR g = 11 OR g = 12 OR g = 13 OR g = 14 OR g = 15 OR g = 16 OR g = 17 OR g = 18 OR g = 19 OR g = 20 OR g = 21 OR g = 22 OR g = 23 OR g = 24 OR g = 25 OR g = 26 OR g = 27 OR g = 28 OR g = 29 OR g = 30 OR g = 31 OR g = 32 OR g = 33 OR g = 34 OR g = 35 OR g = 36 OR g = 37 OR g = 38 OR g = 39 OR g = 40 OR g = 41 OR g = 42 OR g = 43 OR g = 44 OR g = 45 OR g = 46 OR g = 47 OR g = 48 OR g = 49 OR g = 50 OR g = 51 OR g = 52 OR g = 53 OR g = 54 OR g = 55 OR g = 56 OR g = 57 OR g = 58 OR g = 59 OR g = 60 OR g = 61 OR g = 62 OR g = 63 OR g = 64 OR g = 65 OR g = 66 OR g = 67 OR g = 68 OR g = 69 OR g = 70 OR g = 71 OR g = 72 OR g = 73 OR g = 74 OR g = 75 OR g = 76 OR g = 77 OR g = 78 OR g = 79 OR g = 80 OR g = 81 OR g = 82 OR g = 83 OR g = 84 OR g = 85 OR g = 86 OR g = 87 OR g = 88 OR g = 89 OR g = 90 OR g = 91 OR g = 92 OR g = 93 OR g = 94 OR g = 95 OR g = 96 OR g = 97 OR g = 98 OR g = 99 OR g = 100 OR g = 101 OR g = 102 OR g = 103 OR g = 104 OR g = 105 OR g = 106 OR g = 107 OR g = 108 OR g = 109 OR g = 110 OR g = 111 OR g = 112 OR g = 113 OR g = 114 OR g = 115 OR g = 116 OR g = 117 OR g = 118 OR g = 119 OR g = 120 OR g = 121 OR g = 122 OR g = 123 OR g = 124 OR g = 125 OR g = 126 OR g = 127 OR g = 128 OR g = 129 OR g = 130 OR g = 131 OR g = 132 OR g = 133 OR g = 134 OR g = 135 OR g = 136 OR g = 137 OR g = 138 OR g = 139 OR g = 140 OR g = 141 OR g = 142 OR g = 143 OR g = 144 OR g = 145 OR g = 146 OR g = 147 OR g = 148 OR g = 149 OR g = 150 OR g = 151 OR g = 152 OR g = 153 OR g = 154 OR g = 155 OR g = 156 OR g = 157 OR g = 158 OR g = 159 OR g = 160 OR g = 161 OR g = 162 OR g = 163 OR g = 164 OR g = 165 OR g = 166 OR g = 167 OR g = 168 OR g = 169 OR g = 170 OR g = 171 OR g = 172 OR g = 173 OR g = 174 OR g = 175 OR g = 176 OR g = 177 OR g = 178 OR g = 179 OR g = 180 OR g = 181 OR g = 182 OR g = 183 OR g = 184 OR g = 185 OR g = 186 OR g = 187 OR g = 188 OR g = 189 OR g = 190 OR g = 191 OR g = 192 OR g = 193 OR g = 194 OR g = 195 OR g = 196 OR g = 197 OR g = 198 OR g = 199 OR g = 200 OR g = 201 OR g = 202 OR g = 203 OR g = 204 OR g = 205 OR g = 206 OR g = 207 OR g = 208 OR g = 209 OR g = 210 OR g = 211 OR g = 212 OR g = 213 OR g = 214 OR g = 215 OR g = 216 OR g = 217 OR g = 218 OR g = 219 OR g = 220 OR g = 221 OR g = 222 OR g = 223 OR g = 224 OR g = 225 OR g = 226 OR g = 227 OR g = 228 OR g = 229 OR g = 230 OR g = 231 OR g = 232 OR g = 233 OR g = 234 OR g = 235 OR g = 236 OR g = 237 OR g = 238 OR g = 239 OR g = 240 OR g = 241 OR g = 242 OR g = 243 OR g = 244 OR g = 245 OR g = 246 OR g = 247 OR g = 248 OR g = 249 OR g = 250 OR g = 251 OR g = 252 OR g = 253 OR g = 254 OR g = 255 OR g = 256 OR g = 257 OR g = 258 OR g = 259 OR g = 260 OR g = 261 OR g = 262 OR g = 263 OR g = 264 OR g = 265 OR g = 266 OR g = 267 OR g = 268 OR g = 269 OR g = 270 OR g = 271 OR g = 272 OR g = 273 OR g = 274 OR g = 275 OR g = 276 OR g = 277 OR g = 278 OR g = 279 OR g = 280 OR g = 281 OR g = 282 OR g = 283 OR g = 284 OR g = 285 OR g = 286 OR g = 287 OR g = 288 OR g = 289 OR g = 290 OR g = 291 OR g = 292 OR g = 293 OR g = 294 OR g = 295 OR g = 296 OR g = 297 OR g = 298 OR g = 299 OR g = 300 OR g = 301 OR g = 302 OR g = 303 OR g = 304 OR g = 305 OR g = 306 OR g = 307 OR g = 308 OR g = 309 OR g = 310 OR g = 311 OR g = 312 OR g = 313 OR g = 314 OR g = 315 OR g = 316 OR g = 317 OR g = 318 OR g = 319 OR g = 320 OR g = 321 OR g = 322 OR g = 323 OR g = 324 OR g = 325 OR g = 326 OR g = 327 OR g = 328 OR g = 329 OR g = 330 OR g = 331 OR g = 332 OR g = 333 OR g = 334 OR g = 335 OR g = 336 OR g = 337 OR g = 338 OR g = 339 OR g = 340 OR g = 341 OR g = 342 OR g = 343 OR g = 344 OR g = 345 OR g = 346 OR g = 347 OR g = 348 OR g = 349 OR g = 350 OR g = 351 OR g = 352 OR g = 353 OR g = 354 OR g = 355 OR g = 356 OR g = 357 OR g = 358 OR g = 359 OR g = 360 OR g = 361 OR g = 362 OR g = 363 OR g = 364 OR g = 365 OR g = 366 OR g = 367 OR g = 368 OR g = 369 OR g = 370 OR g = 371 OR g = 372 OR g = 373 OR g = 374 OR g = 375 OR g = 376 OR g = 377 OR g = 378 OR g = 379 OR g = 380 OR g = 381 OR g = 382 OR g = 383 OR g = 384 OR g = 385 OR g = 386 OR g = 387 OR g = 388 OR g = 389 OR g = 390 OR g = 391 OR g = 392 OR g = 393 OR g = 394 OR g = 395 OR g = 396 OR g = 397 OR g = 398 OR g = 399 OR g = 400 OR g = 401 OR g = 402 OR g = 403 OR g = 404 OR g = 405 OR g = 406 OR g = 407 OR g = 408 OR g = 409 OR g = 410 OR g = 411 OR g = 412 OR g = 413 OR g = 414 OR g = 415 OR g = 416 OR g = 417 OR g = 418 OR g = 419 OR g = 420 OR g = 421 OR g = 422 OR g = 423 OR g = 424 OR g = 425 OR g = 426 OR g = 427 OR g = 428 OR g = 429 OR g = 430 OR g = 431 OR g = 432 OR g = 433 OR g = 434 OR g = 435 OR g = 436 OR g = 437 OR g = 438 OR g = 439 OR g = 440 OR g = 441 OR g = 442 OR g = 443 OR g = 444 OR g = 445 OR g = 446 OR g = 447 OR g = 448 OR g = 449 OR g = 450 OR g = 451 OR g = 452 OR g = 453 OR g = 454 OR g = 455 OR g = 456 OR g = 457 OR g = 458 OR g = 459 OR g = 460 OR g = 461 OR g = 462 OR g = 463 OR g = 464 OR g = 465 OR g = 466 OR g = 467 OR g = 468 OR g = 469 OR g = 470 OR g = 471 OR g = 472 OR g = 473 OR g = 474 OR g = 475 OR g = 476 OR g = 477 OR g = 478 OR g = 479 OR g = 480 OR g = 481 OR g = 482 OR g = 483 OR g = 484 OR g = 485 OR g = 486 OR g = 487 OR g = 488 OR g = 489 OR g = 490 OR g = 491 OR g = 492 OR g = 493 OR g = 494 OR g = 495 OR g = 496 OR g = 497 OR g = 498 OR g = 499 OR g = 500 OR g = 501 OR g = 502 OR g = 503 OR g = 504 OR g = 505 OR g = 506 OR g = 507 OR g = 508 OR g = 509 OR g = 510 OR g = 511 OR g = 512 OR g = 513 OR g = 514 OR g = 515 OR g = 516 OR g = 517 OR g = 518 OR g = 519 OR g = 520 OR g = 521 OR g = 522 OR g = 523 OR g = 524 OR g = 525 OR g = 526 OR g = 527 OR g = 528 OR g = 529 OR g = 530 OR g = 531 OR g = 532 OR g = 533 OR g = 534 OR g = 535 OR g = 536 OR g = 537 OR g = 538 OR g = 539 OR g = 540 OR g = 541 OR g = 542 OR g = 543 OR g = 544 OR g = 545 OR g = 546 OR g = 547 OR g = 548 OR g = 549 OR g = 550 OR g = 551 OR g = 552 OR g = 553 OR g = 554 OR g = 555 OR g = 556 OR g = 557 OR g = 558 OR g = 559 OR g = 560 OR g = 561 OR g = 562 OR g = 563 OR g = 564 OR g = 565 OR g = 566 OR g = 567 OR g = 568 OR g = 569 OR g = 570 OR g = 571 OR g = 572 OR g = 573 OR g = 574 OR g = 575 OR g = 576 OR g = 577 OR g = 578 OR g = 579 OR g = 580 OR g = 581 OR g = 582 OR g = 583 OR g = 584 OR g = 585 OR g = 586 OR g = 587 OR g = 588 OR g = 589 OR g = 590 OR g = 591 OR g = 592 OR g = 593 OR g = 594 OR g = 595 OR g = 596 OR g = 597 OR g = 598 OR g = 599;

-- @name: reg_long_and_chain
-- @departure: SQLite refuses expression trees deeper than 1000 levels
-- @sqlite: SELECT g FROM t3 WHERE g NOT IN (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564, 565, 566, 567, 568, 569, 570, 571, 572, 573, 574, 575, 576, 577, 578, 579, 580, 581, 582, 583, 584, 585, 586, 587, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597, 598, 599, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609, 610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625, 626, 627, 628, 629, 630, 631, 632, 633, 634, 635, 636, 637, 638, 639, 640, 641, 642, 643, 644, 645, 646, 647, 648, 649, 650, 651, 652, 653, 654, 655, 656, 657, 658, 659, 660, 661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 673, 674, 675, 676, 677, 678, 679, 680, 681, 682, 683, 684, 685, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696, 697, 698, 699, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 724, 725, 726, 727, 728, 729, 730, 731, 732, 733, 734, 735, 736, 737, 738, 739, 740, 741, 742, 743, 744, 745, 746, 747, 748, 749, 750, 751, 752, 753, 754, 755, 756, 757, 758, 759, 760, 761, 762, 763, 764, 765, 766, 767, 768, 769, 770, 771, 772, 773, 774, 775, 776, 777, 778, 779, 780, 781, 782, 783, 784, 785, 786, 787, 788, 789, 790, 791, 792, 793, 794, 795, 796, 797, 798, 799, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812, 813, 814, 815, 816, 817, 818, 819, 820, 821, 822, 823, 824, 825, 826, 827, 828, 829, 830, 831, 832, 833, 834, 835, 836, 837, 838, 839, 840, 841, 842, 843, 844, 845, 846, 847, 848, 849, 850, 851, 852, 853, 854, 855, 856, 857, 858, 859, 860, 861, 862, 863, 864, 865, 866, 867, 868, 869, 870, 871, 872, 873, 874, 875, 876, 877, 878, 879, 880, 881, 882, 883, 884, 885, 886, 887, 888, 889, 890, 891, 892, 893, 894, 895, 896, 897, 898, 899, 900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 920, 921, 922, 923, 924, 925, 926, 927, 928, 929, 930, 931, 932, 933, 934, 935, 936, 937, 938, 939, 940, 941, 942, 943, 944, 945, 946, 947, 948, 949, 950, 951, 952, 953, 954, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 965, 966, 967, 968, 969, 970, 971, 972, 973, 974, 975, 976, 977, 978, 979, 980, 981, 982, 983, 984, 985, 986, 987, 988, 989, 990, 991, 992, 993, 994, 995, 996, 997, 998, 999, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200)
SELECT g FROM t3 WHERE g <> 1 AND g <> 2 AND g <> 3 AND g <> 4 AND g <> 5 AND g <> 6 AND g <> 7 AND g <> 8 AND g <> 9 AND g <> 10 AND g <> 11 AND g <> 12 AND g <> 13 AND g <> 14 AND g <> 15 AND g <> 16 AND g <> 17 AND g <> 18 AND g <> 19 AND g <> 20 AND g <> 21 AND g <> 22 AND g <> 23 AND g <> 24 AND g <> 25 AND g <> 26 AND g <> 27 AND g <> 28 AND g <> 29 AND g <> 30 AND g <> 31 AND g <> 32 AND g <> 33 AND g <> 34 AND g <> 35 AND g <> 36 AND g <> 37 AND g <> 38 AND g <> 39 AND g <> 40 AND g <> 41 AND g <> 42 AND g <> 43 AND g <> 44 AND g <> 45 AND g <> 46 AND g <> 47 AND g <> 48 AND g <> 49 AND g <> 50 AND g <> 51 AND g <> 52 AND g <> 53 AND g <> 54 AND g <> 55 AND g <> 56 AND g <> 57 AND g <> 58 AND g <> 59 AND g <> 60 AND g <> 61 AND g <> 62 AND g <> 63 AND g <> 64 AND g <> 65 AND g <> 66 AND g <> 67 AND g <> 68 AND g <> 69 AND g <> 70 AND g <> 71 AND g <> 72 AND g <> 73 AND g <> 74 AND g <> 75 AND g <> 76 AND g <> 77 AND g <> 78 AND g <> 79 AND g <> 80 AND g <> 81 AND g <> 82 AND g <> 83 AND g <> 84 AND g <> 85 AND g <> 86 AND g <> 87 AND g <> 88 AND g <> 89 AND g <> 90 AND g <> 91 AND g <> 92 AND g <> 93 AND g <> 94 AND g <> 95 AND g <> 96 AND g <> 97 AND g <> 98 AND g <> 99 AND g <> 100 AND g <> 101 AND g <> 102 AND g <> 103 AND g <> 104 AND g <> 105 AND g <> 106 AND g <> 107 AND g <> 108 AND g <> 109 AND g <> 110 AND g <> 111 AND g <> 112 AND g <> 113 AND g <> 114 AND g <> 115 AND g <> 116 AND g <> 117 AND g <> 118 AND g <> 119 AND g <> 120 AND g <> 121 AND g <> 122 AND g <> 123 AND g <> 124 AND g <> 125 AND g <> 126 AND g <> 127 AND g <> 128 AND g <> 129 AND g <> 130 AND g <> 131 AND g <> 132 AND g <> 133 AND g <> 134 AND g <> 135 AND g <> 136 AND g <> 137 AND g <> 138 AND g <> 139 AND g <> 140 AND g <> 141 AND g <> 142 AND g <> 143 AND g <> 144 AND g <> 145 AND g <> 146 AND g <> 147 AND g <> 148 AND g <> 149 AND g <> 150 AND g <> 151 AND g <> 152 AND g <> 153 AND g <> 154 AND g <> 155 AND g <> 156 AND g <> 157 AND g <> 158 AND g <> 159 AND g <> 160 AND g <> 161 AND g <> 162 AND g <> 163 AND g <> 164 AND g <> 165 AND g <> 166 AND g <> 167 AND g <> 168 AND g <> 169 AND g <> 170 AND g <> 171 AND g <> 172 AND g <> 173 AND g <> 174 AND g <> 175 AND g <> 176 AND g <> 177 AND g <> 178 AND g <> 179 AND g <> 180 AND g <> 181 AND g <> 182 AND g <> 183 AND g <> 184 AND g <> 185 AND g <> 186 AND g <> 187 AND g <> 188 AND g <> 189 AND g <> 190 AND g <> 191 AND g <> 192 AND g <> 193 AND g <> 194 AND g <> 195 AND g <> 196 AND g <> 197 AND g <> 198 AND g <> 199 AND g <> 200 AND g <> 201 AND g <> 202 AND g <> 203 AND g <> 204 AND g <> 205 AND g <> 206 AND g <> 207 AND g <> 208 AND g <> 209 AND g <> 210 AND g <> 211 AND g <> 212 AND g <> 213 AND g <> 214 AND g <> 215 AND g <> 216 AND g <> 217 AND g <> 218 AND g <> 219 AND g <> 220 AND g <> 221 AND g <> 222 AND g <> 223 AND g <> 224 AND g <> 225 AND g <> 226 AND g <> 227 AND g <> 228 AND g <> 229 AND g <> 230 AND g <> 231 AND g <> 232 AND g <> 233 AND g <> 234 AND g <> 235 AND g <> 236 AND g <> 237 AND g <> 238 AND g <> 239 AND g <> 240 AND g <> 241 AND g <> 242 AND g <> 243 AND g <> 244 AND g <> 245 AND g <> 246 AND g <> 247 AND g <> 248 AND g <> 249 AND g <> 250 AND g <> 251 AND g <> 252 AND g <> 253 AND g <> 254 AND g <> 255 AND g <> 256 AND g <> 257 AND g <> 258 AND g <> 259 AND g <> 260 AND g <> 261 AND g <> 262 AND g <> 263 AND g <> 264 AND g <> 265 AND g <> 266 AND g <> 267 AND g <> 268 AND g <> 269 AND g <> 270 AND g <> 271 AND g <> 272 AND g <> 273 AND g <> 274 AND g <> 275 AND g <> 276 AND g <> 277 AND g <> 278 AND g <> 279 AND g <> 280 AND g <> 281 AND g <> 282 AND g <> 283 AND g <> 284 AND g <> 285 AND g <> 286 AND g <> 287 AND g <> 288 AND g <> 289 AND g <> 290 AND g <> 291 AND g <> 292 AND g <> 293 AND g <> 294 AND g <> 295 AND g <> 296 AND g <> 297 AND g <> 298 AND g <> 299 AND g <> 300 AND g <> 301 AND g <> 302 AND g <> 303 AND g <> 304 AND g <> 305 AND g <> 306 AND g <> 307 AND g <> 308 AND g <> 309 AND g <> 310 AND g <> 311 AND g <> 312 AND g <> 313 AND g <> 314 AND g <> 315 AND g <> 316 AND g <> 317 AND g <> 318 AND g <> 319 AND g <> 320 AND g <> 321 AND g <> 322 AND g <> 323 AND g <> 324 AND g <> 325 AND g <> 326 AND g <> 327 AND g <> 328 AND g <> 329 AND g <> 330 AND g <> 331 AND g <> 332 AND g <> 333 AND g <> 334 AND g <> 335 AND g <> 336 AND g <> 337 AND g <> 338 AND g <> 339 AND g <> 340 AND g <> 341 AND g <> 342 AND g <> 343 AND g <> 344 AND g <> 345 AND g <> 346 AND g <> 347 AND g <> 348 AND g <> 349 AND g <> 350 AND g <> 351 AND g <> 352 AND g <> 353 AND g <> 354 AND g <> 355 AND g <> 356 AND g <> 357 AND g <> 358 AND g <> 359 AND g <> 360 AND g <> 361 AND g <> 362 AND g <> 363 AND g <> 364 AND g <> 365 AND g <> 366 AND g <> 367 AND g <> 368 AND g <> 369 AND g <> 370 AND g <> 371 AND g <> 372 AND g <> 373 AND g <> 374 AND g <> 375 AND g <> 376 AND g <> 377 AND g <> 378 AND g <> 379 AND g <> 380 AND g <> 381 AND g <> 382 AND g <> 383 AND g <> 384 AND g <> 385 AND g <> 386 AND g <> 387 AND g <> 388 AND g <> 389 AND g <> 390 AND g <> 391 AND g <> 392 AND g <> 393 AND g <> 394 AND g <> 395 AND g <> 396 AND g <> 397 AND g <> 398 AND g <> 399 AND g <> 400 AND g <> 401 AND g <> 402 AND g <> 403 AND g <> 404 AND g <> 405 AND g <> 406 AND g <> 407 AND g <> 408 AND g <> 409 AND g <> 410 AND g <> 411 AND g <> 412 AND g <> 413 AND g <> 414 AND g <> 415 AND g <> 416 AND g <> 417 AND g <> 418 AND g <> 419 AND g <> 420 AND g <> 421 AND g <> 422 AND g <> 423 AND g <> 424 AND g <> 425 AND g <> 426 AND g <> 427 AND g <> 428 AND g <> 429 AND g <> 430 AND g <> 431 AND g <> 432 AND g <> 433 AND g <> 434 AND g <> 435 AND g <> 436 AND g <> 437 AND g <> 438 AND g <> 439 AND g <> 440 AND g <> 441 AND g <> 442 AND g <> 443 AND g <> 444 AND g <> 445 AND g <> 446 AND g <> 447 AND g <> 448 AND g <> 449 AND g <> 450 AND g <> 451 AND g <> 452 AND g <> 453 AND g <> 454 AND g <> 455 AND g <> 456 AND g <> 457 AND g <> 458 AND g <> 459 AND g <> 460 AND g <> 461 AND g <> 462 AND g <> 463 AND g <> 464 AND g <> 465 AND g <> 466 AND g <> 467 AND g <> 468 AND g <> 469 AND g <> 470 AND g <> 471 AND g <> 472 AND g <> 473 AND g <> 474 AND g <> 475 AND g <> 476 AND g <> 477 AND g <> 478 AND g <> 479 AND g <> 480 AND g <> 481 AND g <> 482 AND g <> 483 AND g <> 484 AND g <> 485 AND g <> 486 AND g <> 487 AND g <> 488 AND g <> 489 AND g <> 490 AND g <> 491 AND g <> 492 AND g <> 493 AND g <> 494 AND g <> 495 AND g <> 496 AND g <> 497 AND g <> 498 AND g <> 499 AND g <> 500 AND g <> 501 AND g <> 502 AND g <> 503 AND g <> 504 AND g <> 505 AND g <> 506 AND g <> 507 AND g <> 508 AND g <> 509 AND g <> 510 AND g <> 511 AND g <> 512 AND g <> 513 AND g <> 514 AND g <> 515 AND g <> 516 AND g <> 517 AND g <> 518 AND g <> 519 AND g <> 520 AND g <> 521 AND g <> 522 AND g <> 523 AND g <> 524 AND g <> 525 AND g <> 526 AND g <> 527 AND g <> 528 AND g <> 529 AND g <> 530 AND g <> 531 AND g <> 532 AND g <> 533 AND g <> 534 AND g <> 535 AND g <> 536 AND g <> 537 AND g <> 538 AND g <> 539 AND g <> 540 AND g <> 541 AND g <> 542 AND g <> 543 AND g <> 544 AND g <> 545 AND g <> 546 AND g <> 547 AND g <> 548 AND g <> 549 AND g <> 550 AND g <> 551 AND g <> 552 AND g <> 553 AND g <> 554 AND g <> 555 AND g <> 556 AND g <> 557 AND g <> 558 AND g <> 559 AND g <> 560 AND g <> 561 AND g <> 562 AND g <> 563 AND g <> 564 AND g <> 565 AND g <> 566 AND g <> 567 AND g <> 568 AND g <> 569 AND g <> 570 AND g <> 571 AND g <> 572 AND g <> 573 AND g <> 574 AND g <> 575 AND g <> 576 AND g <> 577 AND g <> 578 AND g <> 579 AND g <> 580 AND g <> 581 AND g <> 582 AND g <> 583 AND g <> 584 AND g <> 585 AND g <> 586 AND g <> 587 AND g <> 588 AND g <> 589 AND g <> 590 AND g <> 591 AND g <> 592 AND g <> 593 AND g <> 594 AND g <> 595 AND g <> 596 AND g <> 597 AND g <> 598 AND g <> 599 AND g <> 600 AND g <> 601 AND g <> 602 AND g <> 603 AND g <> 604 AND g <> 605 AND g <> 606 AND g <> 607 AND g <> 608 AND g <> 609 AND g <> 610 AND g <> 611 AND g <> 612 AND g <> 613 AND g <> 614 AND g <> 615 AND g <> 616 AND g <> 617 AND g <> 618 AND g <> 619 AND g <> 620 AND g <> 621 AND g <> 622 AND g <> 623 AND g <> 624 AND g <> 625 AND g <> 626 AND g <> 627 AND g <> 628 AND g <> 629 AND g <> 630 AND g <> 631 AND g <> 632 AND g <> 633 AND g <> 634 AND g <> 635 AND g <> 636 AND g <> 637 AND g <> 638 AND g <> 639 AND g <> 640 AND g <> 641 AND g <> 642 AND g <> 643 AND g <> 644 AND g <> 645 AND g <> 646 AND g <> 647 AND g <> 648 AND g <> 649 AND g <> 650 AND g <> 651 AND g <> 652 AND g <> 653 AND g <> 654 AND g <> 655 AND g <> 656 AND g <> 657 AND g <> 658 AND g <> 659 AND g <> 660 AND g <> 661 AND g <> 662 AND g <> 663 AND g <> 664 AND g <> 665 AND g <> 666 AND g <> 667 AND g <> 668 AND g <> 669 AND g <> 670 AND g <> 671 AND g <> 672 AND g <> 673 AND g <> 674 AND g <> 675 AND g <> 676 AND g <> 677 AND g <> 678 AND g <> 679 AND g <> 680 AND g <> 681 AND g <> 682 AND g <> 683 AND g <> 684 AND g <> 685 AND g <> 686 AND g <> 687 AND g <> 688 AND g <> 689 AND g <> 690 AND g <> 691 AND g <> 692 AND g <> 693 AND g <> 694 AND g <> 695 AND g <> 696 AND g <> 697 AND g <> 698 AND g <> 699 AND g <> 700 AND g <> 701 AND g <> 702 AND g <> 703 AND g <> 704 AND g <> 705 AND g <> 706 AND g <> 707 AND g <> 708 AND g <> 709 AND g <> 710 AND g <> 711 AND g <> 712 AND g <> 713 AND g <> 714 AND g <> 715 AND g <> 716 AND g <> 717 AND g <> 718 AND g <> 719 AND g <> 720 AND g <> 721 AND g <> 722 AND g <> 723 AND g <> 724 AND g <> 725 AND g <> 726 AND g <> 727 AND g <> 728 AND g <> 729 AND g <> 730 AND g <> 731 AND g <> 732 AND g <> 733 AND g <> 734 AND g <> 735 AND g <> 736 AND g <> 737 AND g <> 738 AND g <> 739 AND g <> 740 AND g <> 741 AND g <> 742 AND g <> 743 AND g <> 744 AND g <> 745 AND g <> 746 AND g <> 747 AND g <> 748 AND g <> 749 AND g <> 750 AND g <> 751 AND g <> 752 AND g <> 753 AND g <> 754 AND g <> 755 AND g <> 756 AND g <> 757 AND g <> 758 AND g <> 759 AND g <> 760 AND g <> 761 AND g <> 762 AND g <> 763 AND g <> 764 AND g <> 765 AND g <> 766 AND g <> 767 AND g <> 768 AND g <> 769 AND g <> 770 AND g <> 771 AND g <> 772 AND g <> 773 AND g <> 774 AND g <> 775 AND g <> 776 AND g <> 777 AND g <> 778 AND g <> 779 AND g <> 780 AND g <> 781 AND g <> 782 AND g <> 783 AND g <> 784 AND g <> 785 AND g <> 786 AND g <> 787 AND g <> 788 AND g <> 789 AND g <> 790 AND g <> 791 AND g <> 792 AND g <> 793 AND g <> 794 AND g <> 795 AND g <> 796 AND g <> 797 AND g <> 798 AND g <> 799 AND g <> 800 AND g <> 801 AND g <> 802 AND g <> 803 AND g <> 804 AND g <> 805 AND g <> 806 AND g <> 807 AND g <> 808 AND g <> 809 AND g <> 810 AND g <> 811 AND g <> 812 AND g <> 813 AND g <> 814 AND g <> 815 AND g <> 816 AND g <> 817 AND g <> 818 AND g <> 819 AND g <> 820 AND g <> 821 AND g <> 822 AND g <> 823 AND g <> 824 AND g <> 825 AND g <> 826 AND g <> 827 AND g <> 828 AND g <> 829 AND g <> 830 AND g <> 831 AND g <> 832 AND g <> 833 AND g <> 834 AND g <> 835 AND g <> 836 AND g <> 837 AND g <> 838 AND g <> 839 AND g <> 840 AND g <> 841 AND g <> 842 AND g <> 843 AND g <> 844 AND g <> 845 AND g <> 846 AND g <> 847 AND g <> 848 AND g <> 849 AND g <> 850 AND g <> 851 AND g <> 852 AND g <> 853 AND g <> 854 AND g <> 855 AND g <> 856 AND g <> 857 AND g <> 858 AND g <> 859 AND g <> 860 AND g <> 861 AND g <> 862 AND g <> 863 AND g <> 864 AND g <> 865 AND g <> 866 AND g <> 867 AND g <> 868 AND g <> 869 AND g <> 870 AND g <> 871 AND g <> 872 AND g <> 873 AND g <> 874 AND g <> 875 AND g <> 876 AND g <> 877 AND g <> 878 AND g <> 879 AND g <> 880 AND g <> 881 AND g <> 882 AND g <> 883 AND g <> 884 AND g <> 885 AND g <> 886 AND g <> 887 AND g <> 888 AND g <> 889 AND g <> 890 AND g <> 891 AND g <> 892 AND g <> 893 AND g <> 894 AND g <> 895 AND g <> 896 AND g <> 897 AND g <> 898 AND g <> 899 AND g <> 900 AND g <> 901 AND g <> 902 AND g <> 903 AND g <> 904 AND g <> 905 AND g <> 906 AND g <> 907 AND g <> 908 AND g <> 909 AND g <> 910 AND g <> 911 AND g <> 912 AND g <> 913 AND g <> 914 AND g <> 915 AND g <> 916 AND g <> 917 AND g <> 918 AND g <> 919 AND g <> 920 AND g <> 921 AND g <> 922 AND g <> 923 AND g <> 924 AND g <> 925 AND g <> 926 AND g <> 927 AND g <> 928 AND g <> 929 AND g <> 930 AND g <> 931 AND g <> 932 AND g <> 933 AND g <> 934 AND g <> 935 AND g <> 936 AND g <> 937 AND g <> 938 AND g <> 939 AND g <> 940 AND g <> 941 AND g <> 942 AND g <> 943 AND g <> 944 AND g <> 945 AND g <> 946 AND g <> 947 AND g <> 948 AND g <> 949 AND g <> 950 AND g <> 951 AND g <> 952 AND g <> 953 AND g <> 954 AND g <> 955 AND g <> 956 AND g <> 957 AND g <> 958 AND g <> 959 AND g <> 960 AND g <> 961 AND g <> 962 AND g <> 963 AND g <> 964 AND g <> 965 AND g <> 966 AND g <> 967 AND g <> 968 AND g <> 969 AND g <> 970 AND g <> 971 AND g <> 972 AND g <> 973 AND g <> 974 AND g <> 975 AND g <> 976 AND g <> 977 AND g <> 978 AND g <> 979 AND g <> 980 AND g <> 981 AND g <> 982 AND g <> 983 AND g <> 984 AND g <> 985 AND g <> 986 AND g <> 987 AND g <> 988 AND g <> 989 AND g <> 990 AND g <> 991 AND g <> 992 AND g <> 993 AND g <> 994 AND g <> 995 AND g <> 996 AND g <> 997 AND g <> 998 AND g <> 999 AND g <> 1000 AND g <> 1001 AND g <> 1002 AND g <> 1003 AND g <> 1004 AND g <> 1005 AND g <> 1006 AND g <> 1007 AND g <> 1008 AND g <> 1009 AND g <> 1010 AND g <> 1011 AND g <> 1012 AND g <> 1013 AND g <> 1014 AND g <> 1015 AND g <> 1016 AND g <> 1017 AND g <> 1018 AND g <> 1019 AND g <> 1020 AND g <> 1021 AND g <> 1022 AND g <> 1023 AND g <> 1024 AND g <> 1025 AND g <> 1026 AND g <> 1027 AND g <> 1028 AND g <> 1029 AND g <> 1030 AND g <> 1031 AND g <> 1032 AND g <> 1033 AND g <> 1034 AND g <> 1035 AND g <> 1036 AND g <> 1037 AND g <> 1038 AND g <> 1039 AND g <> 1040 AND g <> 1041 AND g <> 1042 AND g <> 1043 AND g <> 1044 AND g <> 1045 AND g <> 1046 AND g <> 1047 AND g <> 1048 AND g <> 1049 AND g <> 1050 AND g <> 1051 AND g <> 1052 AND g <> 1053 AND g <> 1054 AND g <> 1055 AND g <> 1056 AND g <> 1057 AND g <> 1058 AND g <> 1059 AND g <> 1060 AND g <> 1061 AND g <> 1062 AND g <> 1063 AND g <> 1064 AND g <> 1065 AND g <> 1066 AND g <> 1067 AND g <> 1068 AND g <> 1069 AND g <> 1070 AND g <> 1071 AND g <> 1072 AND g <> 1073 AND g <> 1074 AND g <> 1075 AND g <> 1076 AND g <> 1077 AND g <> 1078 AND g <> 1079 AND g <> 1080 AND g <> 1081 AND g <> 1082 AND g <> 1083 AND g <> 1084 AND g <> 1085 AND g <> 1086 AND g <> 1087 AND g <> 1088 AND g <> 1089 AND g <> 1090 AND g <> 1091 AND g <> 1092 AND g <> 1093 AND g <> 1094 AND g <> 1095 AND g <> 1096 AND g <> 1097 AND g <> 1098 AND g <> 1099 AND g <> 1100 AND g <> 1101 AND g <> 1102 AND g <> 1103 AND g <> 1104 AND g <> 1105 AND g <> 1106 AND g <> 1107 AND g <> 1108 AND g <> 1109 AND g <> 1110 AND g <> 1111 AND g <> 1112 AND g <> 1113 AND g <> 1114 AND g <> 1115 AND g <> 1116 AND g <> 1117 AND g <> 1118 AND g <> 1119 AND g <> 1120 AND g <> 1121 AND g <> 1122 AND g <> 1123 AND g <> 1124 AND g <> 1125 AND g <> 1126 AND g <> 1127 AND g <> 1128 AND g <> 1129 AND g <> 1130 AND g <> 1131 AND g <> 1132 AND g <> 1133 AND g <> 1134 AND g <> 1135 AND g <> 1136 AND g <> 1137 AND g <> 1138 AND g <> 1139 AND g <> 1140 AND g <> 1141 AND g <> 1142 AND g <> 1143 AND g <> 1144 AND g <> 1145 AND g <> 1146 AND g <> 1147 AND g <> 1148 AND g <> 1149 AND g <> 1150 AND g <> 1151 AND g <> 1152 AND g <> 1153 AND g <> 1154 AND g <> 1155 AND g <> 1156 AND g <> 1157 AND g <> 1158 AND g <> 1159 AND g <> 1160 AND g <> 1161 AND g <> 1162 AND g <> 1163 AND g <> 1164 AND g <> 1165 AND g <> 1166 AND g <> 1167 AND g <> 1168 AND g <> 1169 AND g <> 1170 AND g <> 1171 AND g <> 1172 AND g <> 1173 AND g <> 1174 AND g <> 1175 AND g <> 1176 AND g <> 1177 AND g <> 1178 AND g <> 1179 AND g <> 1180 AND g <> 1181 AND g <> 1182 AND g <> 1183 AND g <> 1184 AND g <> 1185 AND g <> 1186 AND g <> 1187 AND g <> 1188 AND g <> 1189 AND g <> 1190 AND g <> 1191 AND g <> 1192 AND g <> 1193 AND g <> 1194 AND g <> 1195 AND g <> 1196 AND g <> 1197 AND g <> 1198 AND g <> 1199 AND g <> 1200;

-- ---------------------------------------------------------------- POWER with a fractional exponent

-- @name: reg_power_fractional_exponent
SELECT POWER(1.5, 1.5), POWER(2, 0.5), POWER(2.5, 2);

-- @name: reg_power_of_columns_fractional_exponent
SELECT a, POWER(a, 0.5), POWER(e, 1.5) FROM t2;

-- @name: reg_power_fractional_parameter
-- @params: [0.5]
SELECT POWER(4, ?);

-- ---------------------------------------------------------------- COUNT(*) in PIVOT, UNPIVOT with parameters

-- @name: reg_pivot_count_star
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT a, COUNT(CASE WHEN f = 'ab' THEN 1 END), COUNT(CASE WHEN f = 'b' THEN 1 END), COUNT(CASE WHEN f = 'zz' THEN 1 END) FROM t2 GROUP BY a
SELECT * FROM (SELECT f, a FROM t2) AS o PIVOT (COUNT(*) FOR f IN ('ab', 'b', 'zz')) AS p;

-- @name: reg_pivot_count_star_beside_sum
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c, COUNT(CASE WHEN b = 2 THEN 1 END), COUNT(CASE WHEN b = 3 THEN 1 END), SUM(CASE WHEN b = 2 THEN b END), SUM(CASE WHEN b = 3 THEN b END) FROM t1 GROUP BY c
SELECT * FROM (SELECT c, b FROM t1) AS o PIVOT (COUNT(*) AS n, SUM(b) AS s FOR b IN (2, 3)) AS p;

-- @name: reg_unpivot_parameter_in_where
-- @departure: SQLite has no UNPIVOT
-- @params: [1]
-- @sqlite: SELECT _id, v, k FROM (SELECT _id, a AS v, 'a' AS k FROM t2 UNION ALL SELECT _id, e, 'e' FROM t2) WHERE v IS NOT NULL AND v > ?
SELECT * FROM (SELECT _id, a, e FROM t2) AS o UNPIVOT (v FOR k IN (a, e)) AS u WHERE v > ?;

-- @name: reg_unpivot_parameter_in_operand
-- @departure: SQLite has no UNPIVOT
-- @params: [1]
-- @sqlite: SELECT _id, v, k FROM (SELECT _id, a AS v, 'a' AS k FROM t2 WHERE a > ? UNION ALL SELECT _id, e, 'e' FROM t2 WHERE a > 1) WHERE v IS NOT NULL
SELECT * FROM (SELECT _id, a, e FROM t2 WHERE a > ?) AS o UNPIVOT (v FOR k IN (a, e)) AS u;

-- ---------------------------------------------------------------- found by the random query generator

-- An empty text computed from a stored row: its holder has no buffer, and the
-- copy into the application's buffer read from none.
-- @name: reg_lower_of_empty_text_from_derived_table
SELECT LOWER(d.c1) AS c0 FROM (SELECT DISTINCT 6 AS c0, '' AS c1 FROM t2 GROUP BY _id) AS d;

-- A derived table over the same collection keeps no key: its cross product
-- with the collection was once read as the collection alone.
-- @name: reg_cross_join_with_derived_table_of_the_same_collection
SELECT x.g, COUNT(*) FROM t3 x CROSS JOIN (SELECT y.g AS c0 FROM t3 y) AS d GROUP BY x.g;

-- @name: reg_join_on_true_with_derived_table_of_the_same_collection
SELECT COUNT(*) FROM t3 x JOIN (SELECT y.g AS c0 FROM t3 y WHERE y.g > 0) AS d ON 1 = 1;

-- A marker that NULLIF, COALESCE or BETWEEN build twice is one parameter,
-- bound and typed alike wherever it stands; comparisons and CASE are typed
-- again from the bound type.
-- @name: reg_marker_in_nullif_beside_literal
-- @params: [70000, 5]
SELECT NULLIF(?, 1), NULLIF(6 - ?, 1) FROM t2;

-- @name: reg_marker_in_coalesce
-- @params: [3]
SELECT COALESCE((6 - ?), 1), a FROM t2;

-- @name: reg_marker_in_between_operand
-- @params: [1]
SELECT a FROM t2 WHERE (4 + ?) BETWEEN 0 AND a;

-- @name: reg_negative_marker_against_small_literal_column
-- @params: [-2, -2]
SELECT c0, CASE WHEN c0 <> ? THEN 1 END FROM (SELECT 1 AS c0 FROM t2) d WHERE c0 > ?;

-- A scalar sub-query over a marker takes the marker's bound type (its stored
-- value once had the type inferred at prepare, and the host aborted).
-- @name: reg_scalar_subquery_over_marker
-- @params: [3]
SELECT (SELECT 12 + ? FROM t3 WHERE g = 1) FROM t2;

-- @name: reg_scalar_subquery_over_marker_in_where
-- @params: [3]
SELECT a FROM t2 WHERE a < (SELECT MIN(g) + ? FROM t3);

-- @name: reg_union_over_marker
-- @params: [3]
SELECT x FROM (SELECT ? + 1 AS x FROM t2) d UNION SELECT 2 FROM t3;

-- An average compared with an integer: the comparison type holds the
-- integer's digits beside the average's scale (it once had the average's one
-- digit before the point, and the comparison overflowed).
-- @name: reg_average_compared_with_integer
SELECT col1, CASE WHEN AVG(col0 * 0.25) >= col1 THEN 'y' ELSE 'n' END FROM tab0 GROUP BY col1;

-- @name: reg_average_in_list_of_integers
SELECT col1 FROM tab0 GROUP BY col1 HAVING col1 IN (AVG(col0 * 0.25), 0) OR AVG(col2 * 0.5) IN (col1, 12);

-- A function over a negated COUNT: the argument is the negation, signed (its
-- type was once read through the minus as the count's unsigned one, and
-- the value overflowed).
-- @name: reg_function_over_negated_count
SELECT ABS(- COUNT(DISTINCT col0)), ROUND(- COUNT(col2), 0) FROM tab0;

-- An empty text beside NULL in a column of no length: the row comparison of
-- DISTINCT and of the stream aggregation once took the empty value's
-- missing buffer for NULL.
-- @name: reg_empty_text_and_null_distinct
SELECT DISTINCT s FROM (SELECT '' AS s FROM t2 UNION ALL SELECT NULLIF('', '') FROM t3) d;

-- @name: reg_empty_text_and_null_groups
SELECT s, COUNT(*) FROM (SELECT '' AS s FROM t2 UNION ALL SELECT NULLIF('', '') FROM t3) d GROUP BY s;

-- Negated tests on fields in arrays: MongoDB takes a document for NOT IN,
-- NOT LIKE or <> only when every element passes, which lost the rows of the
-- elements that pass; the engine filters those.
-- @name: reg_array_not_in
SELECT _id, customers_tags FROM customers_tags WHERE customers_tags NOT IN ('b2b');

-- @name: reg_array_not_like
SELECT _id, kind FROM customers_phones WHERE kind NOT LIKE 'work';

-- @name: reg_array_not_equal
SELECT _id, sku FROM orders_items WHERE qty <> 5;

-- @name: reg_array_not_over_or
SELECT _id, sku FROM orders_items WHERE NOT (sku = 'SKU-0120' OR qty = 9);

-- A full join under a correlated NOT IN is read again for each outer row
-- and stopped once the value is found, there among the rows of its build
-- side no probe row met: the next passes replay what it kept. (Not a join_ entry:
-- its many-to-many join is refused with 4188 under the memory test's 8 MB
-- at fifteen times the documents.)
-- @name: reg_full_join_rescanned_by_not_in
SELECT i.orders_items_dim1_idx, i._id FROM orders_items i WHERE i._id < 40 AND i.qty NOT IN (SELECT i3.qty FROM customers c FULL JOIN orders_items i3 ON c.age = i3.qty WHERE i3.qty = i.qty);
