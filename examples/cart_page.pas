{ Prints the page of a cart on its own: empty at first, then with two items. }
program cart_page;

uses
  QVRBase, QVR_WCcart;

var
  Cart: TCart;

begin
  Cart := TCart.Create(nil);
  try
    Cart.Start;
    Cart.Execute;
    Outputstream.write(#10);
    Cart.Items := 2;
    Cart.Execute;
    Cart.Stop;
  finally
    Cart.Free;
  end;
  WriteLn(Outputstream.Page);
end.
