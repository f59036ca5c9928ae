-- Sums whose exact value is 0: the terms' quotients are rounded (a decimal
-- at its scale, a double in binary), and what is left of the cancellation
-- depends on the engine; over the fixture collection t3 (g = 0, 1, 2).

-- @name: num_sum_of_decimal_quotients_cancelling
SELECT SUM(CASE g WHEN 0 THEN 3 WHEN 1 THEN -2 ELSE -1 END / (ABS(6) + 1.5E0)) AS s FROM t3;

-- @name: num_sum_of_double_quotients_cancelling
SELECT SUM(CASE g WHEN 0 THEN 3 WHEN 1 THEN -2 ELSE -1 END / CAST(7.5 AS DOUBLE PRECISION)) AS s FROM t3;

-- @name: num_grouped_sums_of_quotients_cancelling
-- @unordered
SELECT g - g AS k, SUM(CASE g WHEN 0 THEN 3 WHEN 1 THEN -2 ELSE -1 END / (ABS(6) + 1.5E0)) AS s,
       AVG(CASE g WHEN 0 THEN -1 WHEN 1 THEN -2 ELSE 3 END / CAST(7.5 AS DOUBLE PRECISION)) AS a
FROM t3 GROUP BY g - g;

-- @name: num_tiny_values_into_decimals
SELECT CAST(2.7e-17 AS DECIMAL(38,37)) AS a, CAST(CAST(2.7755575615628914e-17 AS DOUBLE PRECISION) AS DECIMAL(38,37)) AS b,
       CAST(-1e-30 AS DECIMAL(38,37)) AS c;
